#pragma once
// The puzzle elements played headless on a level of ours, with scripted moves: the board's moves
// (field_moves.h) made by the fixture, a test making the swap whose chip of the move lands where it
// wants.
#include "field_moves.h"
#include "goal_level_support.h"

#include "game/game_field/cell.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace puzzle_test {

// The moves over either fixture of the goal levels (headless, or drawn off screen).
template <class Base>
class PuzzleMoves : public Base
{
public:
    Chip* standing(int x, int row) const { return moves().standing(x, row); }
    std::vector<PlannedSwap> swaps() const { return moves().swaps(); }
    // Makes the first swap `wanted` takes (from the top of the board, or from the bottom: a move low
    // on the board stirs the most chips) and lets the board settle for `settle` seconds (0: the
    // swap is only started); false when none qualifies.
    bool moveWhere(const std::function<bool(const PlannedSwap&)>& wanted, bool fromBottom = false, float settle = 3.0f)
    {
        const std::uint32_t before = this->field->mFieldController->mMoveCounter;
        if (!moves([this](float seconds) { this->run(seconds); }).moveWhere(wanted, fromBottom, settle))
            return false;
        if (settle > 0.0f)
        {
            EXPECT_EQ(this->field->mFieldController->mMoveCounter, before + 1) << "the swap made a move";
        }
        return true;
    }
    // The level's elements saved (then changed by `edit`, when given), the level started again from
    // its file with the save loaded into it, faded in and settled as a player's continued game
    // would be.
    void restartFromSave(const std::string& level, const std::function<void(std::string&)>& edit = {})
    {
        ASSERT_NO_FATAL_FAILURE(this->reloadWithSavedElements(level, edit));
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
        return FieldMoves::inCells(swap, cells);
    }

private:
    FieldMoves moves(std::function<void(float)> run = {}) const { return FieldMoves(*this->field, std::move(run)); }
};

using PuzzleLevel = PuzzleMoves<goal_test::GoalLevel>;
using PuzzlePixels = PuzzleMoves<goal_test::GoalPixels>;

} // namespace puzzle_test
