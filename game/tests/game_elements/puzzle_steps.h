#pragma once
// Scripted players of the memory pairs and the picture puzzles: each step is one move toward the
// goal, made by the chip of the move landing where the kind wants it (puzzle_level_support.h).
// `settle`: seconds run after the swap (0: the swap is only started).
#include "game/game_elements/arcade/paires_game_element.h"
#include "game/game_elements/arcade/picture_puzzle.h"

#include "aimed_actions.h"
#include "puzzle_level_support.h"

#include <vector>

namespace puzzle_test {

template <class Fixture>
bool choosePicture(Fixture& test, PairesGameElement& pairs, int index, float settle = 3.0f)
{
    const std::vector<VX::Vector2<int>> cells = pairs.mPieces[index]->zone.mCells;
    return test.moveWhere([&](const PlannedSwap& swap) { return Fixture::inCells(swap, cells); }, false, settle);
}

// With nothing open, a picture with an unfound twin is opened; with one open, its twin, or it is
// closed again; else any move. False when the board offers no move at all.
template <class Fixture> bool step(Fixture& test, PairesGameElement& pairs, float settle = 3.0f)
{
    const int count = static_cast<int>(pairs.mPieces.size());
    const int first = pairs.mFirstSelected;
    for (int i = 0; i < count; ++i)
    {
        const auto& picture = *pairs.mPieces[i];
        if (picture.matched || i == first)
            continue;
        const bool twinOfFirst = first >= 0 && picture.group == pairs.mPieces[first]->group;
        bool hasTwin = false;
        for (int k = 0; k < count; ++k)
            hasTwin = hasTwin || (k != i && !pairs.mPieces[k]->matched && pairs.mPieces[k]->group == picture.group);
        if ((first < 0 ? hasTwin : twinOfFirst) && choosePicture(test, pairs, i, settle))
            return true;
    }
    // The open picture's twin cannot be reached now: close it again; else any move changes the
    // board.
    if (first >= 0 && choosePicture(test, pairs, first, settle))
        return true;
    return test.moveWhere([](const PlannedSwap&) { return true; }, true, settle);
}

// Selects the piece by a move whose chip lands in its cells (by colour for the group puzzle).
template <class Fixture>
bool selectPiece(Fixture& test, PuzzleGameElement& puzzle, int index, float settle = 3.0f)
{
    const auto& piece = *puzzle.mPieces[index];
    if (puzzle.getTypeName() == "PuzzleTwoGameElement")
        return test.moveWhere([&](const PlannedSwap& swap) { return swap.group == piece.group; }, false, settle);
    const std::vector<VX::Vector2<int>> cells = piece.zone.mCells;
    return test.moveWhere([&](const PlannedSwap& swap) { return Fixture::inCells(swap, cells); }, false, settle);
}

// With nothing selected, a piece off home is selected; with one selected, the piece on its home
// (else any other that can be reached) swaps with it, or it is let go; else any move. False when
// the board offers no move at all.
template <class Fixture> bool step(Fixture& test, PuzzleGameElement& puzzle, float settle = 3.0f)
{
    const int count = static_cast<int>(puzzle.mPieces.size());
    const int first = puzzle.mFirstSelected;
    if (first >= 0)
    {
        const int home = field_object_test::standingOnHomeOf(puzzle, first);
        if (home >= 0 && home != first && selectPiece(test, puzzle, home, settle))
            return true;
    }
    for (int i = 0; i < count; ++i)
        if (!puzzle.mPieces[i]->node.atHome() && i != first && selectPiece(test, puzzle, i, settle))
            return true;
    if (first >= 0 && selectPiece(test, puzzle, first, settle))
        return true;
    // No colour or cell wanted is on offer: any move changes the board (over a piece home, the cell
    // puzzle's move selects nothing).
    return test.moveWhere([](const PlannedSwap&) { return true; }, true, settle);
}

} // namespace puzzle_test
