#pragma once
// The moves of a board as the puzzles read them, free of any test framework (the level checker's
// player makes them too): every swap of two neighbours that forms a line, listed with the chip it
// is about (the first chip when it goes into a line at its new cell, else the second, as the
// puzzles choose it), and the swap made by two clicks.
#include "game/game_field/cell.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field.h"
#include "game/game_field/swap_field_controller.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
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

class FieldMoves
{
public:
    // `run` plays the level on for the seconds it is given (moveWhere's `settle`).
    FieldMoves(GameField& field, std::function<void(float)> run) : mField(field), mRun(std::move(run)) {}

    Chip* standing(int x, int row) const
    {
        const Cell* cell = mField.getCell(x, row);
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
    // Clicks the swap's two chips, the first first.
    void click(const PlannedSwap& swap) const
    {
        SwapFieldController& controller = *mField.mFieldController;
        const VX::Vector2<float> second = mField.toScreen(swap.second->mPosition);
        controller.onPress(mField.toScreen(swap.first->mPosition));
        controller.onRelease();
        controller.onPress(second);
        controller.onRelease();
    }
    // The first swap `wanted` takes, from the top of the board or from the bottom (a move low on the
    // board stirs the most chips); none when no swap qualifies.
    std::optional<PlannedSwap> find(const std::function<bool(const PlannedSwap&)>& wanted, bool fromBottom = false) const
    {
        std::vector<PlannedSwap> all = swaps();
        if (fromBottom)
            std::reverse(all.begin(), all.end());
        const auto found = std::find_if(all.begin(), all.end(), wanted);
        return found == all.end() ? std::nullopt : std::optional<PlannedSwap>(*found);
    }
    // Makes the first swap `wanted` takes and lets the board settle for `settle` seconds (0: the
    // swap is only started); false when none qualifies.
    bool moveWhere(const std::function<bool(const PlannedSwap&)>& wanted, bool fromBottom = false, float settle = 3.0f)
    {
        const std::optional<PlannedSwap> swap = find(wanted, fromBottom);
        if (!swap)
            return false;
        click(*swap);
        if (settle > 0.0f && mRun)
            mRun(settle);
        return true;
    }
    static bool inCells(const PlannedSwap& swap, const std::vector<VX::Vector2<int>>& cells)
    {
        return std::find(cells.begin(), cells.end(), swap.cell) != cells.end();
    }

private:
    GameField& mField;
    std::function<void(float)> mRun;
};

} // namespace puzzle_test
