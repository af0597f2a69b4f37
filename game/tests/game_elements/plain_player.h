#pragma once
// The plain player of the shipped levels, shared by the level tests and the level checker (so it
// holds no test framework): besides the field's hint, a player who aims. Of every swap of two
// neighbouring standing chips that makes a line, the one whose lines cover the most cells a kind
// of the level wants (aimed_actions.h), as a player would clear a goal.
#include "game/game_elements/core/game_element.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_field/cell.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field.h"
#include "game/game_field/swap_field_controller.h"

#include "aimed_actions.h"
#include "field_moves.h"
#include "puzzle_steps.h"

#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace field_object_test {

class AimedSwap
{
public:
    explicit AimedSwap(GameField& field) : mField(field) {}

    // Swaps, by two clicks, the pair whose lines hold the most wanted cells; false (nothing
    // swapped) when no line holds one.
    bool operator()(const Wanted& wanted) const
    {
        return (*this)(linesHolding(wanted));
    }
    // Swaps, by two clicks in the order weighed, the swap `wanted` rates highest; false (nothing
    // swapped) when it rates none above 0.
    bool operator()(const SwapWanted& wanted) const
    {
        int best = 0;
        std::pair<Cell2, Cell2> chosen;
        for (int row = 1; row <= mField.gridHeight; ++row)
            for (int column = 0; column < mField.gridWidth; ++column)
                for (const Cell2 step : {Cell2{1, 0}, Cell2{0, 1}})
                {
                    const Cell2 a{column, row};
                    const Cell2 b{column + step.x, row + step.y};
                    if (!standing(a) || !standing(b))
                        continue;
                    std::set<std::pair<int, int>> cells;
                    linesThrough(a, a, b, cells);
                    linesThrough(b, a, b, cells);
                    if (cells.empty())
                        continue;
                    Swap swap{a, b, {}};
                    for (const auto& [x, y] : cells)
                        swap.lines.push_back({x, y});
                    for (const bool reversed : {false, true})
                    {
                        if (reversed)
                            std::swap(swap.first, swap.second);
                        if (const int score = wanted(swap); score > best)
                        {
                            best = score;
                            chosen = {swap.first, swap.second};
                        }
                    }
                }
        if (best == 0)
            return false;
        click(chosen.first, chosen.second);
        return true;
    }
    // Swaps the chip of a wanted cell into a line, clicking it first: a kind that reads the chip a
    // move was made with takes the first one when both chips land in lines. Of those swaps the one
    // whose line through the chip is longest; false when no wanted chip moves into a line.
    bool withChip(const Wanted& wanted) const
    {
        std::size_t best = 0;
        std::pair<Cell2, Cell2> chosen;
        for (int row = 1; row <= mField.gridHeight; ++row)
            for (int column = 0; column < mField.gridWidth; ++column)
                for (const Cell2 step : {Cell2{1, 0}, Cell2{0, 1}, Cell2{-1, 0}, Cell2{0, -1}})
                {
                    const Cell2 from{column, row};
                    const Cell2 to{column + step.x, row + step.y};
                    if (!standing(from) || !standing(to) || !wanted(from))
                        continue;
                    std::set<std::pair<int, int>> cells;
                    linesThrough(to, from, to, cells);
                    if (cells.size() > best)
                    {
                        best = cells.size();
                        chosen = {from, to};
                    }
                }
        if (best == 0)
            return false;
        click(chosen.first, chosen.second);
        return true;
    }

private:
    const Chip* standing(const Cell2& at) const
    {
        const Cell* cell = mField.getCell(at.x, at.y);
        return at.y >= 1 && cell && cell->chip && cell->chip->mState == STND ? cell->chip : nullptr;
    }
    // The group a cell would show with the chips of `a` and `b` exchanged; -1 without a chip or
    // for a chip that never joins a line (a special chip keeps its colour all the same).
    int groupAt(const Cell2& at, const Cell2& a, const Cell2& b) const
    {
        const Chip* chip = standing(at == a ? b : at == b ? a : at);
        return chip && chip->mBehaviors.canIterateWithGroup() ? chip->mGroup : -1;
    }
    // The cells of the lines of three or more through `at` after the exchange.
    void linesThrough(const Cell2& at, const Cell2& a, const Cell2& b, std::set<std::pair<int, int>>& cells) const
    {
        const int group = groupAt(at, a, b);
        if (group <= 0)
            return;
        for (const Cell2 step : {Cell2{1, 0}, Cell2{0, 1}})
        {
            Cell2 first = at;
            while (groupAt({first.x - step.x, first.y - step.y}, a, b) == group)
                first = {first.x - step.x, first.y - step.y};
            Cell2 last = at;
            while (groupAt({last.x + step.x, last.y + step.y}, a, b) == group)
                last = {last.x + step.x, last.y + step.y};
            if ((last.x - first.x) + (last.y - first.y) + 1 < 3)
                continue;
            for (Cell2 c = first;; c = {c.x + step.x, c.y + step.y})
            {
                cells.insert({c.x, c.y});
                if (c == last)
                    break;
            }
        }
    }
    void click(const Cell2& first, const Cell2& second) const
    {
        SwapFieldController& controller = *mField.mFieldController;
        controller.onPress(centre(first));
        controller.onRelease();
        controller.onPress(centre(second));
        controller.onRelease();
    }
    VX::Vector2<float> centre(const Cell2& c) const
    {
        return mField.toScreen({static_cast<float>(c.x) + 0.5f, static_cast<float>(c.y) + 0.5f});
    }

    GameField& mField;
};

// The plain player's move: the step of the first kind that plays by scripted steps and still wants
// one; else what every kind of the level with its own action sets up, then a swap aimed at the
// first of them that wants a cell some line reaches; the hint's move when none does,
// or when the aimed pair holds a cell no click takes (under the fog, a spider or the moving chip).
// `run` plays the level on for the seconds it is given, `settle` of them after the swap. False
// when no swap was made because the board holds no move.
inline bool plainMove(GameField& field, const GameElementsManager& elements, const std::function<void(float)>& run,
                      float settle = 4.0f)
{
    const std::uint32_t before = field.mFieldController->mMoveCounter;
    // A kind that plays by scripted steps (puzzle_steps.h) makes the move itself while its goal
    // is open.
    puzzle_test::FieldMoves moves(field, {});
    bool stepped = false;
    for (const auto& element : elements.elements())
    {
        const auto found = puzzle_test::puzzleSteps().find(element->getTypeName());
        if (found != puzzle_test::puzzleSteps().end() && element->getProgress() < 1.0f && found->second(moves, *element))
        {
            run(settle);
            stepped = true;
            break;
        }
    }
    // What each aim wants: a rating of whole swaps, or the cells of the move's chip
    // (AimedAction::byTheMovesChip).
    struct Try
    {
        SwapWanted swap;
        Wanted byChip;
    };
    std::vector<Try> aims, fallbacks;
    for (const auto& element : elements.elements())
    {
        const auto found = aimedActions().find(element->getTypeName());
        if (stepped || found == aimedActions().end())
            continue;
        if (found->second.prepare)
            found->second.prepare(field, *element);
        const bool byChip = found->second.byTheMovesChip;
        const auto add = [byChip](std::vector<Try>& to, Wanted wanted) {
            if (byChip)
                to.push_back({{}, std::move(wanted)});
            else
                to.push_back({linesHolding(std::move(wanted)), {}});
        };
        if (found->second.swapAim)
        {
            if (SwapWanted wanted = found->second.swapAim(field, *element))
                aims.push_back({std::move(wanted), {}});
        }
        else if (Wanted wanted = found->second.aim(field, *element))
            add(aims, std::move(wanted));
        if (found->second.then)
            if (Wanted wanted = found->second.then(field, *element))
                add(fallbacks, std::move(wanted));
    }
    aims.insert(aims.end(), fallbacks.begin(), fallbacks.end());
    for (const Try& aim : aims)
        if (aim.byChip ? AimedSwap(field).withChip(aim.byChip) : AimedSwap(field)(aim.swap))
        {
            run(settle);
            break;
        }
    if (field.mFieldController->mMoveCounter == before && !field.isLevelCompleted())
    {
        if (!field.mFieldController->swapHintedPair())
            return false;
        run(settle);
    }
    return true;
}

} // namespace field_object_test
