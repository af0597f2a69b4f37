#pragma once
// The kinds a player cannot serve with the field's hint alone, and the action each asks for: the
// cells a player aims a swap at while the kind still wants something, and what its level of ours
// sets up before a move (the bonus chip a line of four would leave). One table, by the element's
// type name, shared by the kinds' level tests and the plain player of the shipped levels.
#include "game/game_elements/arcade/chip_fire_game_element.h"
#include "game/game_elements/arcade/circle_images.h"
#include "game/game_elements/arcade/color_puzzle_game_element.h"
#include "game/game_elements/arcade/firefly_puzzle.h"
#include "game/game_elements/arcade/picture_puzzle.h"
#include "game/game_elements/arcade/puzzle_chip_paires.h"
#include "game/game_elements/arcade/tetris_game_element.h"
#include "game/game_elements/arcade/tetris_two_game_element.h"
#include "game/game_elements/core/chip_counter_trigger.h"
#include "game/game_elements/core/chip_counting_element.h"
#include "game/game_elements/core/game_element.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/core/game_trigger.h"
#include "game/game_elements/field_objects/boss2_game_element.h"
#include "game/game_elements/field_objects/archeology_clusters.h"
#include "game/game_elements/field_objects/bolt_game_element.h"
#include "game/game_elements/field_objects/boss_crystal_game_element.h"
#include "game/game_elements/field_objects/clearing_page_game_element.h"
#include "game/game_elements/field_objects/cross_game_element.h"
#include "game/game_elements/field_objects/darkness_game_element.h"
#include "game/game_elements/field_objects/destroyable_zone.h"
#include "game/game_elements/field_objects/destroyable_zone_two.h"
#include "game/game_elements/field_objects/ding_dong_game_element.h"
#include "game/game_elements/field_objects/flurn_bank_game_element.h"
#include "game/game_elements/field_objects/hidden_object_game_element.h"
#include "game/game_elements/field_objects/locked_rope_game_element.h"
#include "game/game_elements/field_objects/moving_chip_game_element.h"
#include "game/game_elements/field_objects/path_game_element.h"
#include "game/game_elements/field_objects/path_two_game_element.h"
#include "game/game_elements/field_objects/put_chip_counter.h"
#include "game/game_elements/field_objects/put_chip_game_element.h"
#include "game/game_elements/field_objects/row_game_element.h"
#include "game/game_elements/field_objects/rotor_game_element.h"
#include "game/game_elements/field_objects/small_hidden_object_game_element.h"
#include "game/game_elements/field_objects/spider_game_element.h"
#include "game/game_elements/goals/behavior_counter.h"
#include "game/game_elements/goals/chip_pair_progress_game_element.h"
#include "game/game_elements/goals/scene_progressive_chip_counter.h"
#include "game/game_field/behavior.h"
#include "game/game_field/cell.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field.h"
#include "game/game_field/swap_field_controller.h"
#include "render/animation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace field_object_test {

using Cell2 = VX::Vector2<int>;
using Wanted = std::function<bool(const Cell2&)>;

// A swap as a player weighs it: the chip clicked first stands on `first` and goes to `second`;
// `lines` are the cells of the lines the exchange makes.
struct Swap
{
    Cell2 first;
    Cell2 second;
    std::vector<Cell2> lines;

    // The cell whose chip stands on `at` once the two are exchanged.
    Cell2 from(const Cell2& at) const { return at == first ? second : at == second ? first : at; }
};
// How well a swap serves what a kind wants; 0: not at all.
using SwapWanted = std::function<int(const Swap&)>;

// A swap rated by the wanted cells its lines hold.
inline SwapWanted linesHolding(Wanted wanted)
{
    return [wanted = std::move(wanted)](const Swap& swap) {
        return static_cast<int>(std::count_if(swap.lines.begin(), swap.lines.end(), wanted));
    };
}

inline bool holds(const std::vector<Cell2>& cells, const Cell2& cell)
{
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

inline bool beside(const Cell2& a, const Cell2& b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y) == 1; }

inline bool hasBonus(const GameField& field, const Cell2& at)
{
    const Cell* cell = field.getCell(at.x, at.y);
    return cell && cell->chip && (cell->chip->hasBehaviorType(1) || cell->chip->hasBehaviorType(2));
}

// The bomb a line of four leaves, laid on the first of `targets` that holds a standing plain chip,
// when no bonus chip stands on the field.
inline void layBonus(GameField& field, const std::vector<Cell2>& targets)
{
    for (int row = 1; row <= field.gridHeight; ++row)
        for (int column = 0; column < field.gridWidth; ++column)
            if (hasBonus(field, {column, row}))
                return;
    for (const Cell2& at : targets) {
        Cell* cell = field.getCell(at.x, at.y);
        if (at.y >= 1 && cell && cell->chip && cell->chip->mState == STND && cell->chip->mBehaviors.getCount() == 1) {
            cell->chip->mBehaviors.add(Behavior::create(1, 0));
            return;
        }
    }
}

// The colour that pushes the moving chip on toward its next road cell; 0 on the last one.
inline int movingChipColour(const MovingChipGameElement& fish)
{
    const auto& road = fish.mRoadCells;
    for (std::size_t i = 0; i + 1 < road.size(); ++i)
        if (road[i].cell == fish.mChipCell) {
            const Cell2 d{road[i + 1].cell.x - road[i].cell.x, road[i + 1].cell.y - road[i].cell.y};
            return d.x > 0 ? 5 : d.x < 0 ? 6 : d.y < 0 ? 2 : 4;
        }
    return 0;
}

// Away from the spiders: no cell of a live spider's column from the spider down.
inline bool clearOfSpiders(const SpiderGameElement& spiders, const Cell2& c)
{
    for (const auto& spider : spiders.mSpiders)
        if (!spider.dead && static_cast<int>(spider.x) == c.x && c.y >= static_cast<int>(spider.y))
            return false;
    return true;
}

// A cell of a line still collecting whose bell is not lit yet.
inline bool unlitBell(const DingDongGameElement& bells, const Cell2& cell)
{
    const DingDongGameElement::Line& ding = *bells.mDing;
    const DingDongGameElement::Line& dong = *bells.mDong;
    const bool onDing = !ding.done() && cell.x == static_cast<int>(ding.mPosition) && cell.y >= 1 &&
                        !ding.mFilledClusters[static_cast<std::size_t>(cell.y - 1)];
    const bool onDong = !dong.done() && cell.y == static_cast<int>(dong.mPosition) && cell.x >= 0 &&
                        !dong.mFilledClusters[static_cast<std::size_t>(cell.x)];
    return onDing || onDong;
}

inline bool onTuft(const FlurnBankGameElement& bank, const Cell2& cell)
{
    for (const auto& cluster : bank.mLying)
        if (cluster->visible && std::floor(cluster->position.x) == cell.x && std::floor(cluster->position.y) == cell.y)
            return true;
    return false;
}

inline bool ofColour(const GameField& field, const Cell2& cell, int group)
{
    const Cell* at = field.getCell(cell.x, cell.y);
    return at && at->chip && at->chip->mGroup == group;
}

inline bool bottleAt(const GameField& field, const Cell2& cell)
{
    const Cell* at = field.getCell(cell.x, cell.y);
    return at && at->chip && at->chip->hasBehaviorType(ClearingPageGameElement::kBottle);
}

// Cells two steps at most from a wanted one: moves there stir chips the hint would leave standing.
inline Wanted around(Wanted wanted)
{
    return [wanted = std::move(wanted)](const Cell2& cell) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (wanted({cell.x + dx, cell.y + dy}))
                    return true;
        return false;
    };
}

// The chip a firefly in play sits on.
inline bool underAFirefly(const GameField& field, const FireflyRow& row, const Cell2& c)
{
    const Cell* at = field.getCell(c.x, c.y);
    const Chip* chip = at ? at->chip : nullptr;
    const auto& fires = row.mFlock.mFireOnChipList;
    return chip && std::any_of(fires.begin(), fires.end(), [chip](const auto& fire) { return fire->mActive && fire->mChip == chip; });
}

// A cell whose chip, matched there, would go to the pod of its quarter.
inline bool toARotorPod(const GameField& field, const RotorGameElement& rotor, const Cell2& cell)
{
    const Cell* at = field.getCell(cell.x, cell.y);
    const int quadrant = RotorGameElement::quadrantOf(cell.x, cell.y);
    if (!at || !at->chip || quadrant < 0)
        return false;
    for (const auto& cluster : rotor.mClusters)
        if (cluster.mTriggerClusterId == static_cast<std::uint32_t>(quadrant))
            return !cluster.full() && cluster.mChipsGroup == at->chip->mGroup;
    return false;
}

// A cell of a quarter whose pod is not full: a chip of another colour matched there turns the
// wheel (a full pod's quarter changes nothing).
inline bool turnsTheRotor(const RotorGameElement& rotor, const Cell2& cell)
{
    const int quadrant = RotorGameElement::quadrantOf(cell.x, cell.y);
    for (const auto& cluster : rotor.mClusters)
        if (cluster.mTriggerClusterId == static_cast<std::uint32_t>(quadrant))
            return !cluster.full();
    return false;
}

// A chip still tied to the rope.
inline bool tiedChip(const GameField& field, const LockedRopeGameElement& rope, const Cell2& cell)
{
    const Cell* at = field.getCell(cell.x, cell.y);
    const Chip* chip = at ? at->chip : nullptr;
    return chip && std::any_of(rope.mLockedChips.begin(), rope.mLockedChips.end(),
                               [chip](const auto& locked) { return locked.chip == chip; });
}

// The amulets standing on the field.
inline std::vector<Cell2> amulets(const GameField& field)
{
    std::vector<Cell2> found;
    for (int row = 1; row <= field.gridHeight; ++row)
        for (int column = 0; column < field.gridWidth; ++column) {
            const Cell* cell = field.getCell(column, row);
            if (cell && cell->chip && !cell->chip->mDestroyed && cell->chip->hasBehaviorType(PutChipGameElement::kAmuletChip))
                found.push_back({column, row});
        }
    return found;
}

// The chips under the first amulet, which let it down toward the floor.
inline bool underTheAmulet(const GameField& field, const Cell2& cell)
{
    const std::vector<Cell2> at = amulets(field);
    return !at.empty() && cell.x == at[0].x && cell.y > at[0].y;
}

// Beside a closed step of any channel.
inline bool besideIce(const PathGameElement& water, const Cell2& cell)
{
    for (const auto& target : water.mTargetsList)
        for (const auto& step : target.mSteps)
            if (!target.isOpen({step.column, step.row}) && beside(cell, {step.column, step.row}))
                return true;
    return false;
}

// The begin cell of a path not started, else the cells beside the active front.
inline bool atPathFront(const PathTwoGameElement& path, const Cell2& cell)
{
    if (!path.activePath) {
        for (const auto& p : path.mPathList)
            if (!p.mCompleted)
                return cell == p.mBegin;
        return false;
    }
    for (const Cell2& front : path.activePath->mLastCells)
        if (beside(cell, front))
            return true;
    return false;
}

// Steps ring i still has to turn to stand at its place.
inline int stepsLeft(const CircleImages& rings, int i)
{
    const int place = (rings.mFramesPerTurn - rings.mPositionIds[i] * rings.mPositionFactor) % rings.mFramesPerTurn;
    return (place - rings.mLines[i].frame + rings.mFramesPerTurn) % rings.mFramesPerTurn;
}

inline bool turnsARing(const CircleImages& rings, int group)
{
    return std::any_of(rings.mLines.begin(), rings.mLines.end(), [group](const auto& line) { return line.group == group; });
}

inline bool ofColours(const GameField& field, const Cell2& cell, const std::vector<int>& groups)
{
    const Cell* at = field.getCell(cell.x, cell.y);
    return at && at->chip && std::find(groups.begin(), groups.end(), int(at->chip->mGroup)) != groups.end();
}

// The colours a chip counter counts in its current segment; none when it counts every chip, is
// met or is missing.
inline std::vector<int> counterColours(const ChipCounterTrigger* counter)
{
    std::vector<int> colours;
    if (!counter || counter->mTotalCount >= counter->mTargetCount || counter->mSegments.empty())
        return colours;
    const auto segment = std::min<std::size_t>(static_cast<std::size_t>(std::max(counter->mCurrentSigment, 0)),
                                               counter->mSegments.size() - 1);
    for (const BehaviorId& kind : counter->mSegments[segment].kinds)
        if (kind.colour > 0)
            colours.push_back(kind.colour);
    return colours;
}

// The colours the level's chip goal counts in its current segment (counterColours).
inline std::vector<int> chipGoalColours(const IGameElement& element)
{
    const auto* goal = element.manager ? element.manager->find<ChipCountingElement>() : nullptr;
    return counterColours(goal ? goal->mChipCounterTrigger : nullptr);
}

// The chip with the counter's behaviour; (-1, -1) when none stands.
inline Cell2 bottleOf(const GameField& field, const BehaviorCounter& bottles)
{
    const std::int32_t type = Behavior::typeFromName(bottles.mBehaviorName);
    for (int y = 1; y <= field.gridHeight; ++y)
        for (int x = 0; x < field.gridWidth; ++x)
            if (const Cell* at = field.getCell(x, y); at && at->chip && at->chip->hasBehaviorType(type))
                return {x, y};
    return {-1, -1};
}

// Where no line takes the bottle, a player plays under it or beside it (the bottle falls among
// new neighbours) or above it in its column (new chips come down onto it).
inline bool nearTheBottle(const Cell2& bottle, const Cell2& c)
{
    return bottle.y >= 0 && ((std::abs(c.x - bottle.x) <= 2 && c.y >= bottle.y) || c.x == bottle.x);
}

// The colours of the fish still dark; a lit one's colour would put it out again.
inline std::vector<int> darkFish(const ChipPairProgressGameElement& pair)
{
    std::vector<int> dark;
    for (int side = 0; side < 2; ++side)
        if (pair.mChipState[side] == ChipPairProgressGameElement::Waiting)
            dark.push_back(pair.mChipIconGroup[side]);
    return dark;
}

// The row a block made from a chip of the column comes to rest in: on the column's stack, else
// the bottom row.
inline int landingRow(const FallingBlocks& blocks, int column)
{
    for (int row = 1; row <= 9; ++row)
        if (blocks.findBlockAt(column, row))
            return row - 1;
    return 9;
}

// The columns whose blocks would land in the lowest row still open or the row above it, keeping
// the stack flat so rows fill; none that would pile it into the top rows (which loses the level).
inline std::vector<int> lowestLandings(const FallingBlocks& blocks)
{
    int lowest = 0;
    for (int column = 0; column < 9; ++column)
        lowest = std::max(lowest, landingRow(blocks, column));
    std::vector<int> columns;
    for (int column = 0; column < 9; ++column)
        if (const int row = landingRow(blocks, column); row >= 5 && row >= lowest - 1)
            columns.push_back(column);
    return columns;
}

// A chip of a live line's colour on one of its cells; with `highestOnly`, of the highest line on
// the field alone.
inline bool onLiveLine(const GameField& field, const TetrisLines& lines, const Cell2& cell, bool highestOnly)
{
    const TetrisLines::ZoneLine* top = nullptr;
    for (const auto& line : lines.lines)
        if (!line->mDead && !line->mDrop->isPlaying() && !line->mRise->isPlaying() && line->mCellsList.front().y <= 9 &&
            (!top || line->mCellsList.front().y < top->mCellsList.front().y))
            top = line.get();
    for (const auto& line : lines.lines)
    {
        if (line->mDead || line->mDrop->isPlaying() || line->mRise->isPlaying() || (highestOnly && line.get() != top))
            continue;
        if (holds(line->mCellsList, cell) && ofColour(field, cell, line->mGroup))
            return true;
    }
    return false;
}

// The piece standing on the home of the piece `index`; -1 when none stands there.
inline int standingOnHomeOf(const PuzzleGameElement& puzzle, int index)
{
    const VX::Vector2<float> home = puzzle.mPieces[static_cast<std::size_t>(index)]->node.home;
    for (std::size_t i = 0; i < puzzle.mPieces.size(); ++i)
        if (puzzle.mPieces[i]->node.position.x == home.x && puzzle.mPieces[i]->node.position.y == home.y)
            return static_cast<int>(i);
    return -1;
}

// The colours of the pieces off home but the lifted one (whose colour would put it down).
inline std::vector<int> piecesOffHome(const PuzzleGameElement& puzzle)
{
    std::vector<int> colours;
    for (std::size_t i = 0; i < puzzle.mPieces.size(); ++i)
        if (!puzzle.mPieces[i]->node.atHome() && static_cast<int>(i) != puzzle.mFirstSelected)
            colours.push_back(puzzle.mPieces[i]->group);
    return colours;
}

// The colours a pairs race player lines up: the partner of the first slot's colour while it
// waits, else the chip goal's colours (none: any colour serves).
inline std::vector<int> raceColours(const PuzzleChipPaires& race)
{
    if (race.mPairs < race.mTarget && race.mFirstGroup >= 0 && race.mSecondGroup < 0)
        return {race.mFirstGroup};
    return chipGoalColours(race);
}

// The field lets the two chips be exchanged (neither tied, fixed or under way).
inline bool swappable(const GameField& field, const Swap& swap)
{
    return field.mFieldController &&
           field.mFieldController->canSwap(field.getCell(swap.first.x, swap.first.y), field.getCell(swap.second.x, swap.second.y));
}

inline int inRow(const Swap& swap, int row)
{
    return static_cast<int>(std::count_if(swap.lines.begin(), swap.lines.end(), [row](const Cell2& c) { return c.y == row; }));
}

inline int inColumn(const Swap& swap, int column)
{
    return static_cast<int>(
        std::count_if(swap.lines.begin(), swap.lines.end(), [column](const Cell2& c) { return c.x == column; }));
}

// The goal cells not yet marked that a strike at `at` marks (it and its eight neighbours).
inline int unmarkedAround(const CrossGameElement& crosses, const Cell2& at)
{
    return static_cast<int>(std::count_if(crosses.mGoalCells.begin(), crosses.mGoalCells.end(), [&](const Cell2& c) {
        return std::abs(c.x - at.x) <= 1 && std::abs(c.y - at.y) <= 1 && !holds(crosses.mMarkedCells, c);
    }));
}

// What the swap does to the crosses: the chip of the move (the first clicked where a line takes
// it, else the other) selects its row when three of the lines lie on that row (its column once a
// row waits, unless three lie on its column); a row and a column selected strike. A strike rates
// by the unmarked goal cells it marks, far above a selection a later strike can use.
inline int crossesServed(const CrossGameElement& crosses, const Swap& swap)
{
    const Cell2 chip = holds(swap.lines, swap.second) ? swap.second : swap.first;
    int row = crosses.mSelectedRow;
    int column = crosses.mSelectedColumn;
    const bool horizontal = row < 0 ? inRow(swap, chip.y) >= 3 : column < 0 ? inColumn(swap, chip.x) < 3 : true;
    // A selected line some strike along it could still mark an unmarked goal cell with.
    const auto useful = [&](int line) {
        return line >= 0 && std::any_of(crosses.mGoalCells.begin(), crosses.mGoalCells.end(), [&](const Cell2& c) {
                   return std::abs((horizontal ? c.y : c.x) - line) <= 1 && !holds(crosses.mMarkedCells, c);
               });
    };
    int& selected = horizontal ? row : column;
    const bool before = useful(selected);
    selected = horizontal ? chip.y : chip.x;
    if (row >= 0 && column >= 0)
        return 10 * unmarkedAround(crosses, {column, row});
    return useful(selected) && !before ? 1 : 0;
}

// The dirty page cells the bottles the swap's lines take clean (each its 3 x 3 block).
inline int pageCleaned(const GameField& field, const ClearingPageGameElement& page, const Swap& swap)
{
    std::vector<Cell2> cleaned;
    for (const Cell2& at : swap.lines)
        if (bottleAt(field, swap.from(at)))
            for (const Cell2& dirty : page.mDirtyZone.mCells)
                if (std::abs(dirty.x - at.x) <= 1 && std::abs(dirty.y - at.y) <= 1 && !holds(cleaned, dirty))
                    cleaned.push_back(dirty);
    return static_cast<int>(cleaned.size());
}

// A bottle with dirt still in its reach: in its 3 x 3 block or below it in its columns, where it
// can fall.
inline bool bottleWithWork(const ClearingPageGameElement& page, const Cell2& bottle)
{
    return std::any_of(page.mDirtyZone.mCells.begin(), page.mDirtyZone.mCells.end(), [&](const Cell2& dirty) {
        return std::abs(dirty.x - bottle.x) <= 1 && dirty.y >= bottle.y - 1;
    });
}

// Where no line breaks a bottle over dirt: a line that breaks one without (so that another comes),
// or a move that brings a bottle with work new neighbours (nearTheBottle); with no bottle left
// that has work, one near any bottle.
inline bool movesABottle(const GameField& field, const ClearingPageGameElement& page, const Cell2& c)
{
    if (bottleAt(field, c) && !bottleWithWork(page, c))
        return true;
    std::vector<Cell2> bottles, working;
    for (int y = 1; y <= field.gridHeight; ++y)
        for (int x = 0; x < field.gridWidth; ++x)
            if (bottleAt(field, {x, y}))
                (bottleWithWork(page, {x, y}) ? working : bottles).push_back({x, y});
    const std::vector<Cell2>& stirred = working.empty() ? bottles : working;
    return std::any_of(stirred.begin(), stirred.end(), [&c](const Cell2& bottle) { return nearTheBottle(bottle, c); });
}

// A swap that sends the totem a wave: three of its lines on a check line along the totem's axis,
// a swapped chip on that line.
inline int hitsTheTotem(const RowGameElement& totem, const Swap& swap)
{
    if (!totem.mCheckZone)
        return 0;
    for (const Cell2& check : totem.mCheckZone->mZone.mCells)
    {
        const bool along = totem.mHorizontal ? inRow(swap, check.y) >= 3 : inColumn(swap, check.x) >= 3;
        const auto onLine = [&](const Cell2& c) { return totem.mHorizontal ? c.y == check.y : c.x == check.x; };
        if (along && (onLine(swap.first) || onLine(swap.second)))
            return 1;
    }
    return 0;
}

// A cell of a flag not yet in its colour that a line of that colour takes: its chip is of the
// colour, or one of that colour stands beside it to be swapped in (the chip of the move lands on
// such a cell, and its flag takes the colour only when that cell lies inside it).
inline bool flagWantsChip(const GameField& field, const ColorPuzzleGameElement& zones, const Cell2& cell)
{
    for (const auto& zone : zones.mZones)
    {
        if (zone.group == 0 || zone.group == zone.cgroup || !zone.rect.containsIntPoint(cell.x, cell.y))
            continue;
        if (ofColour(field, cell, zone.cgroup))
            return true;
        for (const Cell2 next : {Cell2{cell.x - 1, cell.y}, Cell2{cell.x + 1, cell.y}, Cell2{cell.x, cell.y - 1}, Cell2{cell.x, cell.y + 1}})
            if (ofColour(field, next, zone.cgroup))
                return true;
    }
    return false;
}

// A chip matched there would turn a flag already in its colour to another.
inline bool spoilsAFlag(const GameField& field, const ColorPuzzleGameElement& zones, const Cell2& cell)
{
    for (const auto& zone : zones.mZones)
        if (zone.group != 0 && zone.group == zone.cgroup && zone.rect.containsIntPoint(cell.x, cell.y) &&
            !ofColour(field, cell, zone.cgroup))
            return true;
    return false;
}

// A zone cell still standing.
inline bool standingZone(const std::vector<ZoneCell>& zones, const Cell2& cell)
{
    return std::any_of(zones.begin(), zones.end(), [&](const ZoneCell& zone) { return !zone.mDestroy && zone.mCell == cell; });
}

// Beside a block still closed: a match there opens it.
inline bool besideABlock(const DestroyableZoneTwo& blocks, const Cell2& cell)
{
    return std::any_of(blocks.mZonesList.begin(), blocks.mZonesList.end(),
                       [&](const SceneZoneCell& block) { return !block.mDestroy && beside(block.mCell, cell); });
}

// What a player aims at in the level now, given the field and the element: nothing (empty) once
// the kind wants nothing more of the player.
using Aim = std::function<Wanted(GameField&, IGameElement&)>;
// The same for a kind that judges the whole swap, not the cells its lines take one by one.
using SwapAim = std::function<SwapWanted(GameField&, IGameElement&)>;

struct AimedAction
{
    using Prepare = std::function<void(GameField&, IGameElement&)>;
    AimedAction(Aim aimed, Prepare prepared = {}, Aim fallback = {})
        : aim(std::move(aimed)), prepare(std::move(prepared)), then(std::move(fallback))
    {
    }
    static AimedAction bySwap(SwapAim aimed, Aim fallback = {})
    {
        AimedAction action({}, {}, std::move(fallback));
        action.swapAim = std::move(aimed);
        return action;
    }

    // The aims want the chip the move is made with, not the cells its lines take: the swap moves
    // a wanted chip into a line and clicks it first (AimedSwap::withChip).
    AimedAction&& withTheMovesChip() &&
    {
        byTheMovesChip = true;
        return std::move(*this);
    }

    Aim aim;
    // Set up before the move; may be empty.
    Prepare prepare;
    // Tried when no line reaches what `aim` wants; may be empty.
    Aim then;
    bool byTheMovesChip = false;
    // Tried in place of `aim` where it is set.
    SwapAim swapAim;
};

// The table of aimedActions(), built once.
inline std::map<std::string, AimedAction> kindActions()
{
    // An aim that holds while the element's progress is below `until`.
    const auto whileBelow = [](float until, auto wanted) -> Aim {
        return [until, wanted](GameField& field, IGameElement& element) -> Wanted {
            if (element.getProgress() >= until)
                return {};
            return [&field, &element, wanted](const Cell2& cell) { return wanted(field, element, cell); };
        };
    };
    const auto underTheFire = [](GameField& field, IGameElement& element, const Cell2& c) {
        const Cell* at = field.getCell(c.x, c.y);
        const Chip* fire = static_cast<ChipFireGameElement&>(element).mChip;
        return fire && at && at->chip == fire;
    };
    std::map<std::string, AimedAction> kinds = {
        {"MovingChipGameElement",
         {whileBelow(1.0f,
                     [](GameField& field, IGameElement& element, const Cell2& c) {
                         const int colour = movingChipColour(static_cast<MovingChipGameElement&>(element));
                         const Cell* at = field.getCell(c.x, c.y);
                         return colour > 0 && at && at->chip && at->chip->mGroup == colour;
                     }),
          {}}},
        {"SpiderGameElement", {whileBelow(1.0f,
                                          [](GameField&, IGameElement& element, const Cell2& c) {
                                              return clearOfSpiders(static_cast<SpiderGameElement&>(element), c);
                                          }),
                               {}}},
        // The boss's meter reaches its end with the last hit's animation: aimed until nearly there.
        // A bonus chip set off first: the one laid in the block hits, one elsewhere makes way for
        // the next laid; when no line takes it, a move beside it brings it new neighbours.
        {"Boss2GameElement",
         {whileBelow(0.9f, [](GameField& field, IGameElement&, const Cell2& c) { return hasBonus(field, c); }),
          [](GameField& field, IGameElement& element) {
              auto& boss = static_cast<Boss2GameElement&>(element);
              if (boss.bossStage == Boss2GameElement::kStanding)
                  layBonus(field, boss.mTrigger->mZone.mCells);
          },
          whileBelow(0.9f, [](GameField& field, IGameElement&, const Cell2& c) {
              return around([&field](const Cell2& at) { return hasBonus(field, at); })(c);
          })}},
        {"BossCrystalGameElement", {whileBelow(1.0f,
                                               [](GameField&, IGameElement& element, const Cell2& c) {
                                                   return holds(static_cast<BossCrystalGameElement&>(element).mTrigger->mZone.mCells, c);
                                               }),
                                    {}}},
        // The counter's colour while it runs; then the amulet is brought down.
        {"PutChipCounter", {[](GameField& field, IGameElement& element) -> Wanted {
                                auto& queue = static_cast<PutChipCounter&>(element);
                                if (element.getProgress() >= 1.0f)
                                    return {};
                                if (queue.getCurrentIndex() == 0) {
                                    const std::vector<int> colours =
                                        counterColours(queue.counter() ? queue.counter()->mChipCounterTrigger : nullptr);
                                    if (colours.empty())
                                        return {};
                                    return [&field, colours](const Cell2& c) { return ofColours(field, c, colours); };
                                }
                                return [&field](const Cell2& c) { return underTheAmulet(field, c); };
                            },
                            {},
                            // No line reaches under the amulet: the chips around it are stirred.
                            [](GameField& field, IGameElement& element) -> Wanted {
                                if (static_cast<PutChipCounter&>(element).getCurrentIndex() == 0 || element.getProgress() >= 1.0f)
                                    return {};
                                return around([&field](const Cell2& c) { return underTheAmulet(field, c); });
                            }}},
        {"FlurnBankGameElement", {whileBelow(1.0f,
                                             [](GameField&, IGameElement& element, const Cell2& c) {
                                                 return onTuft(static_cast<FlurnBankGameElement&>(element), c);
                                             }),
                                  {}}},
        {"DingDongGameElement", {whileBelow(1.0f,
                                            [](GameField&, IGameElement& element, const Cell2& c) {
                                                return unlitBell(static_cast<DingDongGameElement&>(element), c);
                                            }),
                                 {}}},
        // Tied chips in the lines of a swap the field lets happen (a tied chip does not move); when
        // no line reaches one, lines near the tied chips stir them: one left where no swap lines it
        // up would wait for the hint's moves to come by.
        {"LockedRopeGameElement",
         AimedAction::bySwap(
             [](GameField& field, IGameElement& element) -> SwapWanted {
                 if (element.getProgress() >= 1.0f)
                     return {};
                 return [&field, &element](const Swap& swap) {
                     const auto& rope = static_cast<LockedRopeGameElement&>(element);
                     return swappable(field, swap) ? linesHolding([&](const Cell2& c) { return tiedChip(field, rope, c); })(swap) : 0;
                 };
             },
             whileBelow(1.0f, [](GameField& field, IGameElement& element, const Cell2& c) {
                 const auto& rope = static_cast<LockedRopeGameElement&>(element);
                 return around([&](const Cell2& at) { return tiedChip(field, rope, at); })(c);
             }))},
        // Bonus chips uncover the medallion.
        {"HiddenObjectGameElement",
         {whileBelow(1.0f,
                     [](GameField& field, IGameElement& element, const Cell2& c) {
                         return holds(static_cast<HiddenObjectGameElement&>(element).coveredCells(), c) || hasBonus(field, c);
                     }),
          [](GameField& field, IGameElement& element) {
              if (element.getProgress() < 1.0f)
                  layBonus(field, static_cast<HiddenObjectGameElement&>(element).coveredCells());
          }}},
        {"SmallHiddenObjectGameElement",
         {whileBelow(1.0f,
                     [](GameField& field, IGameElement& element, const Cell2& c) {
                         return c == static_cast<SmallHiddenObjectGameElement&>(element).mTrigger->mZone.mCells.front() ||
                                hasBonus(field, c);
                     }),
          [](GameField& field, IGameElement& element) {
              if (element.getProgress() < 1.0f)
                  layBonus(field, {static_cast<SmallHiddenObjectGameElement&>(element).mTrigger->mZone.mCells.front()});
          }}},
        {"PathGameElement", {whileBelow(1.0f,
                                        [](GameField&, IGameElement& element, const Cell2& c) {
                                            return besideIce(static_cast<PathGameElement&>(element), c);
                                        }),
                             {}}},
        {"PathTwoGameElement", {whileBelow(1.0f,
                                           [](GameField&, IGameElement& element, const Cell2& c) {
                                               return atPathFront(static_cast<PathTwoGameElement&>(element), c);
                                           }),
                                {}}},
        // A chip for a pod, else a turn of the wheel.
        {"RotorGameElement",
         {whileBelow(1.0f,
                     [](GameField& field, IGameElement& element, const Cell2& c) {
                         return toARotorPod(field, static_cast<RotorGameElement&>(element), c);
                     }),
          {},
          whileBelow(1.0f,
                     [](GameField&, IGameElement& element, const Cell2& c) {
                         return turnsTheRotor(static_cast<RotorGameElement&>(element), c);
                     })}},
        // Matches on the bolt's head drive it on.
        {"BoltGameElement", {whileBelow(1.0f,
                                        [](GameField&, IGameElement& element, const Cell2& c) {
                                            const auto& bolt = static_cast<BoltGameElement&>(element);
                                            return !bolt.mZonesList.empty() && bolt.mZonesList[0].mCell == c;
                                        }),
                             {}}},
        // A zone cell in a line, else a line near one that stirs its chips.
        {"DestroyableZone", {whileBelow(1.0f,
                                        [](GameField&, IGameElement& element, const Cell2& c) {
                                            return standingZone(static_cast<DestroyableZone&>(element).mZonesList, c);
                                        }),
                             {},
                             whileBelow(1.0f, [](GameField&, IGameElement& element, const Cell2& c) {
                                 const auto& zones = static_cast<DestroyableZone&>(element).mZonesList;
                                 return around([&](const Cell2& at) { return standingZone(zones, at); })(c);
                             })}},
        {"DestroyableZoneTwo", {whileBelow(1.0f,
                                           [](GameField&, IGameElement& element, const Cell2& c) {
                                               return besideABlock(static_cast<DestroyableZoneTwo&>(element), c);
                                           }),
                                {}}},
        // Blue chips light the dark.
        {"DarknessGameElement", {whileBelow(1.0f, [](GameField& field, IGameElement&, const Cell2& c) { return ofColour(field, c, 5); }),
                                 {}}},
        // Bottles broken over dirty cells, else moved toward them.
        {"ClearingPageGameElement",
         AimedAction::bySwap(
             [](GameField& field, IGameElement& element) -> SwapWanted {
                 if (element.getProgress() >= 1.0f)
                     return {};
                 return [&field, &element](const Swap& swap) {
                     return pageCleaned(field, static_cast<ClearingPageGameElement&>(element), swap);
                 };
             },
             whileBelow(1.0f, [](GameField& field, IGameElement& element, const Cell2& c) {
                 return movesABottle(field, static_cast<ClearingPageGameElement&>(element), c);
             }))},
        // A strike over unmarked goal cells, else a row or column it can come from.
        {"CrossGameElement", AimedAction::bySwap([](GameField& field, IGameElement& element) -> SwapWanted {
             if (element.getProgress() >= 1.0f)
                 return {};
             return [&field, &element](const Swap& swap) {
                 return swappable(field, swap) ? crossesServed(static_cast<CrossGameElement&>(element), swap) : 0;
             };
         })},
        {"RowGameElement", AimedAction::bySwap([](GameField& field, IGameElement& element) -> SwapWanted {
             if (element.getProgress() >= 1.0f)
                 return {};
             return [&field, &element](const Swap& swap) {
                 return swappable(field, swap) ? hitsTheTotem(static_cast<RowGameElement&>(element), swap) : 0;
             };
         })},
        // A firefly is caught with its chip.
        {"ChipFireArray", {whileBelow(1.0f,
                                      [](GameField& field, IGameElement& element, const Cell2& c) {
                                          return underAFirefly(field, static_cast<FireflyRow&>(element), c);
                                      }),
                           {}}},
        {"PuzzleSvetlyak", {whileBelow(1.0f,
                                       [](GameField& field, IGameElement& element, const Cell2& c) {
                                           return underAFirefly(field, static_cast<FireflyRow&>(element), c);
                                       }),
                            {}}},
        // A fire is caught with its chip; the countdown's while moves remain on its badge.
        {"ChipFireGameElement", {whileBelow(1.0f, underTheFire), {}, whileBelow(1.0f, [underTheFire](GameField& field, IGameElement& element, const Cell2& c) {
                                     return around([&](const Cell2& at) { return underTheFire(field, element, at); })(c);
                                 })}},
        {"ChipFireCountDownGameElement", {whileBelow(1.0f, underTheFire), {}, whileBelow(1.0f, [underTheFire](GameField& field, IGameElement& element, const Cell2& c) {
                                              return around([&](const Cell2& at) { return underTheFire(field, element, at); })(c);
                                          })}},
        // The partner of the waiting slot's colour, else the chip goal's colours.
        {"PuzzleChipPaires", {[](GameField& field, IGameElement& element) -> Wanted {
                                  const std::vector<int> colours = raceColours(static_cast<PuzzleChipPaires&>(element));
                                  if (colours.empty())
                                      return {};
                                  return [&field, colours](const Cell2& c) { return ofColours(field, c, colours); };
                              },
                              {}}},
        // A ring not yet in place, else a colour that leaves the rings be.
        {"CircleImages",
         {[](GameField& field, IGameElement& element) -> Wanted {
              const auto& rings = static_cast<CircleImages&>(element);
              std::vector<int> colours;
              for (int i = 0; i < CircleImages::kRows; ++i)
                  if (stepsLeft(rings, i) > 0)
                      colours.push_back(rings.mLines[static_cast<std::size_t>(i)].group);
              if (element.getProgress() >= 1.0f || colours.empty())
                  return {};
              return [&field, colours](const Cell2& c) { return ofColours(field, c, colours); };
          },
          {},
          [](GameField& field, IGameElement& element) -> Wanted {
              return [&field, &element](const Cell2& c) {
                  const Cell* at = field.getCell(c.x, c.y);
                  return at && at->chip && at->chip->mGroup > 0 &&
                         !turnsARing(static_cast<CircleImages&>(element), at->chip->mGroup);
              };
          }}},
        // The bottle into a line, else a move that brings it new neighbours.
        {"BehaviorCounter",
         {whileBelow(1.0f,
                     [](GameField& field, IGameElement& element, const Cell2& c) {
                         const std::int32_t type = Behavior::typeFromName(static_cast<BehaviorCounter&>(element).mBehaviorName);
                         const Cell* at = field.getCell(c.x, c.y);
                         return at && at->chip && at->chip->hasBehaviorType(type);
                     }),
          {},
          [](GameField& field, IGameElement& element) -> Wanted {
              const Cell2 bottle = bottleOf(field, static_cast<BehaviorCounter&>(element));
              if (element.getProgress() >= 1.0f || bottle.y < 0)
                  return {};
              return [bottle](const Cell2& c) { return nearTheBottle(bottle, c); };
          }}},
        {"ChipPairProgressGameElement", {[](GameField& field, IGameElement& element) -> Wanted {
                                             const std::vector<int> dark = darkFish(static_cast<ChipPairProgressGameElement&>(element));
                                             if (dark.empty() || element.getProgress() >= 1.0f)
                                                 return {};
                                             return [&field, dark](const Cell2& c) { return ofColours(field, c, dark); };
                                         },
                                         {}}},
        // Earth in a line, far above a line that stirs the chips around it (two cells at most).
        {"SpecClusterArcheologyGameElement", AimedAction::bySwap([](GameField&, IGameElement& element) -> SwapWanted {
             if (element.getProgress() >= 1.0f)
                 return {};
             const auto* dig = &static_cast<SpecClusterArcheologyGameElement&>(element);
             const Wanted near = around([dig](const Cell2& at) { return holds(dig->mClustersZone.mCells, at); });
             return [dig, near](const Swap& swap) {
                 int score = 0;
                 for (const Cell2& c : swap.lines)
                     score += holds(dig->mClustersZone.mCells, c) ? 10 : near(c) ? 1 : 0;
                 return score;
             };
         })},
        // A flag off its colour given it, else a match that turns no flag from its colour.
        {"ColorPuzzleGameElement",
         {whileBelow(1.0f,
                     [](GameField& field, IGameElement& element, const Cell2& c) {
                         return flagWantsChip(field, static_cast<ColorPuzzleGameElement&>(element), c);
                     }),
          {},
          [](GameField& field, IGameElement& element) -> Wanted {
              return [&field, &element](const Cell2& c) {
                  return !spoilsAFlag(field, static_cast<ColorPuzzleGameElement&>(element), c);
              };
          }}},
        // Blocks made over the lowest holes, else a match below the top rows, which makes none.
        {"TetrisTwoGameElement",
         {[](GameField&, IGameElement& element) -> Wanted {
              const std::vector<int> columns = lowestLandings(static_cast<FallingBlocks&>(element));
              if (element.getProgress() >= 1.0f || columns.empty())
                  return {};
              return [columns](const Cell2& c) {
                  return c.y <= 3 && std::find(columns.begin(), columns.end(), c.x) != columns.end();
              };
          },
          {},
          whileBelow(1.0f, [](GameField&, IGameElement&, const Cell2& c) { return c.y > 3; })}},
        // The highest line broken first, else any line.
        {"TetrisGameElement",
         {whileBelow(1.0f,
                     [](GameField& field, IGameElement& element, const Cell2& c) {
                         return onLiveLine(field, static_cast<TetrisLines&>(element), c, true);
                     }),
          {},
          whileBelow(1.0f, [](GameField& field, IGameElement& element, const Cell2& c) {
              return onLiveLine(field, static_cast<TetrisLines&>(element), c, false);
          })}},
        // With a piece lifted, the piece standing on its home (the lifted piece itself when it is
        // home: put down, not swapped off again); else a piece off home; as the move's chip.
        {"PuzzleTwoGameElement",
         AimedAction{[](GameField& field, IGameElement& element) -> Wanted {
                         const auto& puzzle = static_cast<PuzzleGameElement&>(element);
                         const int first = puzzle.mFirstSelected;
                         const int onHome = first >= 0 ? standingOnHomeOf(puzzle, first) : -1;
                         std::vector<int> colours = piecesOffHome(puzzle);
                         if (onHome >= 0)
                             colours = {puzzle.mPieces[static_cast<std::size_t>(onHome)]->group};
                         if (colours.empty())
                             return {};
                         return [&field, colours](const Cell2& c) { return ofColours(field, c, colours); };
                     },
                     {},
                     [](GameField& field, IGameElement& element) -> Wanted {
                         const std::vector<int> colours = piecesOffHome(static_cast<PuzzleGameElement&>(element));
                         if (colours.empty())
                             return {};
                         return [&field, colours](const Cell2& c) { return ofColours(field, c, colours); };
                     }}
             .withTheMovesChip()},
    };
    // The endless variants are played as their goal kinds: they only never end in a win.
    kinds.emplace("UnlimitedTetris", kinds.at("TetrisGameElement"));
    kinds.emplace("UnlimitedTetrisTwo", kinds.at("TetrisTwoGameElement"));
    return kinds;
}

// The kinds that ask for their own action; the others are served by the hint's move.
inline const std::map<std::string, AimedAction>& aimedActions()
{
    static const std::map<std::string, AimedAction> table = kindActions();
    return table;
}

} // namespace field_object_test
