#pragma once
// Scripted players of the puzzles whose moves count by the chip of the move: each step is one move
// toward the goal, made by the chip of the move landing where the kind wants it (field_moves.h);
// a Fixture offers moveWhere and inCells as FieldMoves does. `settle`: seconds run after the swap
// (0: the swap is only started). Free of the test framework: the level checker's player takes
// them through puzzleSteps().
#include "game/game_elements/arcade/circle_puzzle_game_element.h"
#include "game/game_elements/arcade/color_puzzle_game_element.h"
#include "game/game_elements/arcade/paires_game_element.h"
#include "game/game_elements/arcade/picture_puzzle.h"
#include "game/game_elements/arcade/rotation_game_element.h"
#include "game/game_elements/arcade/zone_circle_game_element.h"

#include "aimed_actions.h"
#include "field_moves.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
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

// A move whose chip of the move lies in the right zone (a step on) or only in the left one (a step
// back), the shorter way to the right step. Backward the picture never stands at step 0 (it wraps
// to the full turn), so a right step 0 is only reached going on.
template <class Fixture> bool step(Fixture& test, ZoneCircleGameElement& turning, float settle = 3.0f)
{
    const int steps = turning.mMaxFrame;
    if (steps < 1)
        return false;
    const int at = turning.mCurrentFrame % steps;
    const int on = (turning.mCorrectFrame - at + steps) % steps;
    const int back = (at - turning.mCorrectFrame + steps) % steps;
    const bool forward = turning.mCorrectFrame == 0 || on <= back;
    const auto right = [&](const PlannedSwap& swap) { return Fixture::inCells(swap, turning.mRightZone.mCells); };
    const auto left = [&](const PlannedSwap& swap) {
        return !right(swap) && Fixture::inCells(swap, turning.mLeftZone.mCells);
    };
    return forward ? test.moveWhere(right, false, settle) || test.moveWhere(left, false, settle)
                   : test.moveWhere(left, false, settle) || test.moveWhere(right, false, settle);
}

// The shortest list of paths to turn to solve the rings from where their items stand (at most
// eight turns deep); empty when solved or out of reach.
inline std::vector<std::size_t> plan(const RotationGameElement& rotation)
{
    using State = std::vector<int>;
    std::map<const RotationGameElement::RotationPoint*, std::size_t> index;
    State start;
    for (const auto& place : rotation.mPoints)
    {
        index[place.get()] = start.size();
        start.push_back(place->item->group);
    }
    const auto solved = [&](const State& s) {
        for (const auto& path : rotation.mPaths)
            if (path)
                for (const auto* place : path->places)
                    if (s[index[place]] != -1 && s[index[place]] != path->group)
                        return false;
        return true;
    };
    std::map<State, std::vector<std::size_t>> seen{{start, {}}};
    std::deque<State> todo{start};
    while (!todo.empty())
    {
        const State s = todo.front();
        todo.pop_front();
        const std::vector<std::size_t> way = seen[s];
        if (solved(s))
            return way;
        if (way.size() >= 8)
            continue;
        for (std::size_t p = 0; p < rotation.mPaths.size(); ++p)
        {
            if (!rotation.mPaths[p])
                continue;
            const auto& places = rotation.mPaths[p]->places;
            State next = s;
            for (std::size_t k = 0; k < places.size(); ++k)
                next[index[places[(k + 1) % places.size()]]] = s[index[places[k]]];
            if (seen.count(next))
                continue;
            std::vector<std::size_t> longer = way;
            longer.push_back(p);
            seen[next] = longer;
            todo.push_back(next);
        }
    }
    return {};
}

// One turn of the planned path, or, when its colour is not on the board, a move of a colour no
// path has. False when solved or no such move is on offer.
template <class Fixture> bool step(Fixture& test, RotationGameElement& rotation, float settle = 3.0f)
{
    const std::vector<std::size_t> way = plan(rotation);
    if (way.empty())
        return false;
    const int group = rotation.mPaths[way.front()]->group;
    if (test.moveWhere([&](const PlannedSwap& swap) { return swap.group == group; }, false, settle))
        return true;
    return test.moveWhere(
        [&](const PlannedSwap& swap) {
            for (const auto& path : rotation.mPaths)
                if (path && path->group == swap.group)
                    return false;
            return true;
        },
        true, settle);
}

// Steps each circle still needs.
inline std::vector<int> needed(const CirclePuzzleGameElement& puzzle)
{
    std::vector<int> result;
    for (const auto& circle : puzzle.mCirclesList)
        result.push_back(circle->mMaxFrame > 0
                             ? (circle->mCorrectFrame - circle->mCurrentFrame + circle->mMaxFrame) % circle->mMaxFrame
                             : 0);
    return result;
}

// A move whose lines are all of colours whose circles need a step or of colours no circle has, one
// that turns a circle first; else any move. False when the board offers no move at all.
template <class Fixture> bool step(Fixture& test, CirclePuzzleGameElement& puzzle, float settle = 3.0f)
{
    const std::vector<int> wants = needed(puzzle);
    const auto need = [&](int group) {
        for (std::size_t i = 0; i < wants.size(); ++i)
            if (puzzle.mCirclesList[i]->mGroup == group)
                return wants[i] > 0 ? 1 : -1;
        return 0;
    };
    const auto harmless = [&](const PlannedSwap& swap) {
        return need(swap.group) >= 0 && (swap.lines == 1 || (need(swap.otherGroup) >= 0 && swap.otherGroup != swap.group));
    };
    if (test.moveWhere([&](const PlannedSwap& swap) { return harmless(swap) && need(swap.group) > 0; }, false, settle))
        return true;
    if (test.moveWhere(harmless, true, settle))
        return true;
    return test.moveWhere([](const PlannedSwap&) { return true; }, true, settle);
}

inline bool inZone(const PlannedSwap& swap, const ColorPuzzleGameElement::Zone& zone)
{
    return zone.rect.containsIntPoint(swap.cell.x, swap.cell.y);
}

// True when the swap takes no flag off its right colour.
inline bool harmless(const PlannedSwap& swap, const ColorPuzzleGameElement& zones)
{
    for (const auto& zone : zones.mZones)
        if (zone.group != 0 && zone.group == zone.cgroup && inZone(swap, zone) && swap.group != zone.cgroup)
            return false;
    return true;
}

// One move toward the colour zones' picture: a flag off its colour is given it by a move that
// spoils no right one; else a move that spoils no right flag; else any move (the board offers
// nothing better).
template <class Fixture> bool step(Fixture& test, ColorPuzzleGameElement& zones, float settle = 3.0f)
{
    for (const auto& zone : zones.mZones)
        if (zone.group != zone.cgroup && test.moveWhere(
                                             [&](const PlannedSwap& s) {
                                                 return inZone(s, zone) && s.group == zone.cgroup && harmless(s, zones);
                                             },
                                             false, settle))
            return true;
    return test.moveWhere([&](const PlannedSwap& s) { return harmless(s, zones); }, true, settle) ||
           test.moveWhere([](const PlannedSwap&) { return true; }, true, settle);
}

// The kinds a player serves with a scripted step, by the element's type name: the step starts one
// move (settle 0) toward the kind's goal; false when it offers none.
using PuzzleStep = std::function<bool(FieldMoves&, IGameElement&)>;

inline const std::map<std::string, PuzzleStep>& puzzleSteps()
{
    const auto of = []<class Kind>(Kind*) -> PuzzleStep {
        return [](FieldMoves& moves, IGameElement& element) { return step(moves, static_cast<Kind&>(element), 0.0f); };
    };
    static const std::map<std::string, PuzzleStep> table = {
        {"PairesGameElement", of(static_cast<PairesGameElement*>(nullptr))},
        {"PuzzleGameElement", of(static_cast<PuzzleGameElement*>(nullptr))},
        {"ZoneCircleGameElement", of(static_cast<ZoneCircleGameElement*>(nullptr))},
        {"RotationGameElement", of(static_cast<RotationGameElement*>(nullptr))},
        {"CirclePuzzle", of(static_cast<CirclePuzzleGameElement*>(nullptr))},
    };
    return table;
}

} // namespace puzzle_test
