#pragma once
// The puzzle elements played headless on a level of ours, with scripted moves: the board is read,
// every swap of two neighbours that forms a line is listed with the chip it is about (the first
// chip when it goes into a line at its new cell, else the second, as the puzzles choose it), and a
// test makes the swap whose chip of the move lands where it wants.
#include "goal_level_support.h"

#include "game/game_field/cell.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace puzzle_test {

struct PlannedSwap
{
    Chip* first = nullptr;
    Chip* second = nullptr;
    VX::Vector2<int> cell; // where the chip of the move stands after the swap
    int group = 0;         // its colour group
    int lines = 1;         // lines the swap forms (2: one through each swapped chip)
    int otherGroup = 0;    // with two lines, the colour of the other one
};

// The moves over either fixture of the goal levels (headless, or drawn off screen).
template <class Base>
class PuzzleMoves : public Base
{
public:
    Chip* standing(int x, int row) const
    {
        const Cell* cell = this->field->getCell(x, row);
        Chip* chip = cell ? cell->chip : nullptr;
        return chip && !chip->mDestroyed && chip->mState == STND ? chip : nullptr;
    }
    // The colour at a cell once `a` and `b` have traded chips; -1 without a chip.
    int groupAfter(VX::Vector2<int> at, VX::Vector2<int> a, VX::Vector2<int> b) const
    {
        const VX::Vector2<int> from = at == a ? b : at == b ? a : at;
        const Chip* chip = standing(from.x, from.y);
        return chip ? chip->mGroup : -1;
    }
    bool lineThrough(VX::Vector2<int> at, VX::Vector2<int> a, VX::Vector2<int> b) const
    {
        const int group = groupAfter(at, a, b);
        if (group < 0)
            return false;
        for (const VX::Vector2<int> step : {VX::Vector2<int>{1, 0}, VX::Vector2<int>{0, 1}})
        {
            int run = 1;
            for (int sign : {-1, 1})
                for (VX::Vector2<int> p{at.x + sign * step.x, at.y + sign * step.y};
                     p.x >= 0 && p.x < 9 && p.y >= 1 && p.y <= 9 && groupAfter(p, a, b) == group;
                     p = {p.x + sign * step.x, p.y + sign * step.y})
                    ++run;
            if (run >= 3)
                return true;
        }
        return false;
    }
    // Every swap of neighbours on the board that forms a line, in both directions.
    std::vector<PlannedSwap> swaps() const
    {
        std::vector<PlannedSwap> found;
        for (int row = 1; row <= 9; ++row)
            for (int x = 0; x < 9; ++x)
                for (const VX::Vector2<int> to : {VX::Vector2<int>{x + 1, row}, VX::Vector2<int>{x, row + 1}})
                {
                    const VX::Vector2<int> from{x, row};
                    if (to.x > 8 || to.y > 9 || !standing(from.x, from.y) || !standing(to.x, to.y))
                        continue;
                    const bool atTo = lineThrough(to, from, to), atFrom = lineThrough(from, from, to);
                    if (!atTo && !atFrom)
                        continue;
                    for (const auto& [a, b] : {std::pair{from, to}, std::pair{to, from}})
                    {
                        // The first chip goes from a to b: it is the chip of the move when it
                        // forms a line there.
                        const bool firstGoes = a == from ? atTo : atFrom;
                        PlannedSwap swap{standing(a.x, a.y), standing(b.x, b.y), firstGoes ? b : a, 0,
                                         atTo && atFrom ? 2 : 1};
                        swap.group = firstGoes ? swap.first->mGroup : swap.second->mGroup;
                        if (swap.lines == 2)
                            swap.otherGroup = firstGoes ? swap.second->mGroup : swap.first->mGroup;
                        found.push_back(swap);
                    }
                }
        return found;
    }
    // Makes the first swap `wanted` takes (from the top of the board, or from the bottom: a move low
    // on the board stirs the most chips) and lets the board settle for `settle` seconds (0: the
    // swap is only started); false when none qualifies.
    bool moveWhere(const std::function<bool(const PlannedSwap&)>& wanted, bool fromBottom = false, float settle = 3.0f)
    {
        std::vector<PlannedSwap> all = swaps();
        if (fromBottom)
            std::reverse(all.begin(), all.end());
        for (const PlannedSwap& swap : all)
        {
            if (!wanted(swap))
                continue;
            SwapFieldController& controller = *this->field->mFieldController;
            const std::uint32_t before = controller.mMoveCounter;
            const VX::Vector2<float> second = this->field->toScreen(swap.second->mPosition);
            controller.onPress(this->field->toScreen(swap.first->mPosition));
            controller.onRelease();
            controller.onPress(second);
            controller.onRelease();
            if (settle <= 0.0f)
                return true;
            this->run(settle);
            EXPECT_EQ(controller.mMoveCounter, before + 1) << "the swap made a move";
            return true;
        }
        return false;
    }
    // The level's elements saved, the level started again from its file with the save loaded into
    // it, faded in and settled as a player's continued game would be.
    void restartFromSave(const std::string& level)
    {
        ASSERT_NO_FATAL_FAILURE(this->reloadWithSavedElements(level));
        for (int i = 0; i < 600 && !this->elements()->mActivated; ++i)
        {
            this->mode->mGamefieldAlpha = std::min(1.0f, this->mode->mGamefieldAlpha + 2.0f * goal_test::kFrame);
            this->frame();
        }
        this->run(4.0f);
    }
    // The level started (`fromSave`: started again from its elements' save) with its own elements
    // deciding, the held goal met, and its element of `type`: null, with a failure, when the start
    // failed or the level has none.
    template <class T> T* playing(const std::string& level, const char* type, bool fromSave = false)
    {
        if (fromSave)
            restartFromSave(level);
        else
            this->start(level);
        if (::testing::Test::HasFatalFailure())
            return nullptr;
        this->goal->progress = 1.0f;
        T* found = this->template element<T>(type);
        EXPECT_NE(found, nullptr) << type << " in " << level;
        return found;
    }
    static bool inCells(const PlannedSwap& swap, const std::vector<VX::Vector2<int>>& cells)
    {
        return std::find(cells.begin(), cells.end(), swap.cell) != cells.end();
    }
};

using PuzzleLevel = PuzzleMoves<goal_test::GoalLevel>;
using PuzzlePixels = PuzzleMoves<goal_test::GoalPixels>;

} // namespace puzzle_test
