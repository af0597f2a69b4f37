/*
 * Runs a stack of falling blocks on the field: cells of chips destroyed by a move become segments
 * that fall onto the stack, bonuses add ghost segments, and after enough moves the stack rises as
 * a new row enters from below. onChipsDestroyed creates blocks and counts steps, and update then
 * handles the rise, falls, waiting bonuses, full rows, ghosts and the failure check in that order.
 * They share mFallSteps: zero means at rest, positive down, negative up, and mCell changes only
 * when the movement ends. loadParameters must run before load and update, since it builds the
 * gauge and trigger they use.
 */
#include "game/game_elements/arcade/falling_blocks.h"
#include "game/game_elements/core/element_parameters.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "core/random.h"
#include "core/string_utils.h"
#include "game/game_elements/arcade/field_cells.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/field_visibility.h"
#include "game/game_elements/core/game_trigger.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_field/behavior.h"
#include "game/game_field/cell.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kColumns = 9;
// Rows count downwards: 9 is the lowest row of the stack, and row 10 just below it holds the next
// row until the stack rises.
constexpr int kBottomRow = 9;
constexpr int kWaitingRow = 10;
constexpr int kNewRowBlocks = 7;
// Stands in for a step count of zero or less, from the level or from a save.
constexpr int kDefaultSteps = 5;

// Finds only layers already taken off the chip; a layer still on it has to be asked for with
// hasBehaviorType.
bool lost(const Chip& chip, std::int32_t type)
{
    const auto& types = chip.mBehaviors.mDestroyedTypes;
    return std::find(types.begin(), types.end(), type) != types.end();
}

bool contains(const std::vector<VX::Vector2<int>>& cells, const VX::Vector2<int>& cell)
{
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

// One moving segment keeps the whole block from being at rest. A block without segments counts as
// at rest.
bool atRest(const FallingBlocks::Block& block)
{
    return std::all_of(block.mCellsList.begin(), block.mCellsList.end(),
                       [](const FallingBlocks::Segment& segment) { return segment.mFallSteps == 0; });
}

void playOn(AE::ISceneNode& scene, bool on)
{
    if (on)
        scene.play(true);
    else
    {
        scene.stop(true);
        scene.setTime(0.0f, true);
    }
}

} // namespace

// The offset, steps and time are saved with the cell because mCell still holds the starting row
// during a fall. Without them a segment saved halfway would stay at its starting row.
int FallingBlocks::Segment::save(SaveGameOutputSerializer& out)
{
    out.saveVector2Int("mCell", mCell);
    out.saveFloat("mYOffset", mYOffset);
    out.saveInt("mFallSteps", mFallSteps);
    out.saveFloat("mFallTime", mFallTime);
    out.saveBool("mGhost", mGhost);
    return out.saveFloat("mGhostChangingTime", mGhostChangingTime);
}

int FallingBlocks::Segment::load(SaveGameInputSerializer& in)
{
    in.loadVector2Int("mCell", mCell);
    in.loadFloat("mYOffset", mYOffset);
    in.loadInt("mFallSteps", mFallSteps);
    in.loadFloat("mFallTime", mFallTime);
    in.loadBool("mGhost", mGhost);
    return in.loadFloat("mGhostChangingTime", mGhostChangingTime);
}

// mJustCreated has to survive a save: a block still in its first fall needs its distance measured
// a second time when it lands.
int FallingBlocks::Block::save(SaveGameOutputSerializer& out)
{
    out.saveVector("mCellsList", mCellsList);
    return out.saveBool("mJustCreated", mJustCreated);
}

int FallingBlocks::Block::load(SaveGameInputSerializer& in)
{
    in.loadVector("mCellsList", mCellsList);
    return in.loadBool("mJustCreated", mJustCreated);
}

FallingBlocks::FallingBlocks(GameElementsManager* manager, ElementHost* owner, bool unlimited)
    : IGameElement(manager, owner), mUnlimited(unlimited)
{
}

FallingBlocks::~FallingBlocks()
{
    mScaleGauge.reset();
    // The effect was made by the particle system and is handed back to it. If the system no longer
    // exists, there is nothing to call.
    if (auto* particles = VX::ParticleSystem::getSingletonPtr())
        particles->releaseFX(mRowEffect);
    goal_trigger::release(manager, mTrigger);
}

void FallingBlocks::loadParameters(const pugi::xml_node& node)
{
    mTrigger = goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });
    mCreateBlockTime = 0.0f;
    mCurrentSteps = 0;
    bool owned = false;
    AE::ISceneNode* scale = resolveSceneNode("shkala_tetris_xml", owned);
    // Made even when no scale scene is found, because update and drawBottomLayers use the gauge
    // without checking the pointer; they check only its scene.
    mScaleGauge = std::make_unique<ProgressiveScene>();
    mScaleGauge->mKinetic = false;
    if (scale)
        mScaleGauge->setParametres(scale, "progress", owned, 0, 0, mCreateBlockTime);
    mPlate.reset(AE::loadScene("tetris_plashka_xml"));
    mZone.reset(AE::loadScene("tetris_zone_xml"));
    if (auto* particles = VX::ParticleSystem::getSingletonPtr())
        mRowEffect = particles->createFX("delete_an_entire_row_fx", false);
    if (mRowEffect)
        mRowEffect->mActive = false;
    mDeleting = false;
    mDeleteTimer = 0.0f;
    mCurrentLinesCount = 0;
    mWarning.reset(AE::loadScene("tetris_warning_1_xml"));
    if (mWarning && !mUnlimited)
        mWarning->setEnabled(false);
    mStepsForCreating = ElementParameters::count(node, "stepsForCreate", ElementParameters::kTally);
    // A negative count would rise after every swap and divide the scale by itself below zero.
    if (mStepsForCreating <= 0)
        mStepsForCreating = kDefaultSteps;
    loadGoal(node);
    if (mWarning)
        mWarning->play(true);
    mBonusPending = false;
    mSwapGate = MoveGate(0);
    mBonusDelay = 0.0f;
    mBonusTimer = 0.0f;
    mCreateSound = ElementSound("create_line_sound");
    mDeleteSound = ElementSound("delete_line_sound");
    // Comes after the gauge is set up, since the new row is also marked on the gauge's scene.
    createRandomBlock();
}

void FallingBlocks::activate()
{
    // In cells, edges included: a chip at y 3.5 lies inside and one at 4.5 does not. The lower
    // edge is also the line that update tests for failure.
    actionRectMin = {0.0f, 1.0f};
    actionRectMax = {9.0f, 4.0f};
    goal_trigger::switchOn(mTrigger);
}

void FallingBlocks::deactivate()
{
    goal_trigger::switchOff(mTrigger);
    if (mWarning)
        mWarning->stop(true);
}

// The action rectangle, steps and blocks come from the save, so only the trigger needs switching
// on; activate would set the rectangle anew.
void FallingBlocks::restoreAfterLoad() { goal_trigger::switchOn(mTrigger); }

int FallingBlocks::save(SaveGameOutputSerializer& out)
{
    saveBlocks(out);
    const int result = savePending(out);
    saveScale(out);
    return result;
}

// loadBlocks has to come before loadScale, which searches mBlocksList for the waiting row and may
// compute the gauge from the loaded step counts.
int FallingBlocks::load(SaveGameInputSerializer& in)
{
    loadBlocks(in);
    const int result = loadPending(in);
    loadScale(in);
    return result;
}

int FallingBlocks::saveBlocks(SaveGameOutputSerializer& out)
{
    IGameElement::save(out);
    if (mTrigger)
        out.saveObject("mTrigger", *mTrigger);
    out.saveVector("mBlocksList", mBlocksList);
    out.saveVector2("actionRectMin", actionRectMin);
    out.saveVector2("actionRectMax", actionRectMax);
    out.saveFloat("mCreateBlockDelay", mCreateBlockDelay);
    out.saveFloat("mCreateBlockTime", mCreateBlockTime);
    out.saveInt("mCurrentSteps", mCurrentSteps);
    out.saveInt("mStepsForCreating", mStepsForCreating);
    return out.saveInt("mCurrentLinesCount", mCurrentLinesCount);
}

int FallingBlocks::loadBlocks(SaveGameInputSerializer& in)
{
    IGameElement::load(in);
    if (mTrigger)
        in.loadObject("mTrigger", *mTrigger);
    in.loadVector("mBlocksList", mBlocksList);
    in.loadVector2("actionRectMin", actionRectMin);
    in.loadVector2("actionRectMax", actionRectMax);
    in.loadFloat("mCreateBlockDelay", mCreateBlockDelay);
    in.loadFloat("mCreateBlockTime", mCreateBlockTime);
    in.loadInt("mCurrentSteps", mCurrentSteps);
    in.loadInt("mStepsForCreating", mStepsForCreating);
    // A damaged count would divide the scale by zero or rise after every swap.
    if (mStepsForCreating <= 0)
        mStepsForCreating = kDefaultSteps;
    return in.loadInt("mCurrentLinesCount", mCurrentLinesCount);
}

int FallingBlocks::savePending(SaveGameOutputSerializer& out)
{
    out.saveBool("mDeleting", mDeleting);
    out.saveFloat("mDeleteTimer", mDeleteTimer);
    std::vector<std::uint32_t> rows(mRowsToDelete.begin(), mRowsToDelete.end());
    out.saveUnsignedVector("mRowsToDelete", rows);
    out.saveBool("mBonusPending", mBonusPending);
    out.saveFloat("mBonusTimer", mBonusTimer);
    out.saveFloat("mBonusDelay", mBonusDelay);
    return saveCells(out, "mBonusCells", mBonusCells);
}

int FallingBlocks::loadPending(SaveGameInputSerializer& in)
{
    // A save without them (an older one) has nothing pending.
    const auto finite = [](float value) { return std::isfinite(value) ? std::max(value, 0.0f) : 0.0f; };
    in.loadBool("mDeleting", mDeleting);
    in.loadFloat("mDeleteTimer", mDeleteTimer);
    // NaN, infinity and negative values become 0. A NaN timer would fail each comparison with the
    // delay, so the deletion would stay pending and block the search for full rows.
    mDeleteTimer = finite(mDeleteTimer);
    std::vector<std::uint32_t> rows;
    in.loadUnsignedVector("mRowsToDelete", rows);
    mRowsToDelete.clear();
    for (const std::uint32_t row : rows)
        if (row >= 1 && row <= static_cast<std::uint32_t>(kBottomRow))
            mRowsToDelete.push_back(static_cast<int>(row));
    // With no valid row left the deletion is cancelled, so that it does not hold back the search
    // for full rows for nothing.
    mDeleting = mDeleting && !mRowsToDelete.empty();
    in.loadBool("mBonusPending", mBonusPending);
    in.loadFloat("mBonusTimer", mBonusTimer);
    mBonusTimer = finite(mBonusTimer);
    in.loadFloat("mBonusDelay", mBonusDelay);
    mBonusDelay = finite(mBonusDelay);
    std::vector<VX::Vector2<int>> cells;
    const int result = loadCells(in, "mBonusCells", cells);
    // Only cells a bonus can mark: the top three rows of the nine columns.
    mBonusCells.clear();
    for (const VX::Vector2<int>& cell : cells)
        if (cell.x >= 0 && cell.x <= 8 && cell.y >= 1 && cell.y <= 3)
            mBonusCells.push_back(cell);
    mBonusPending = mBonusPending && !mBonusCells.empty();
    return result;
}

int FallingBlocks::saveScale(SaveGameOutputSerializer& out)
{
    // The scale eases to the steps' share: started again at a load it showed empty and filling.
    return mScaleGauge ? out.saveObject("mScaleGauge", *mScaleGauge) : 0;
}

int FallingBlocks::loadScale(SaveGameInputSerializer& in)
{
    if (!mScaleGauge)
        return 0;
    const int result = in.loadObject("mScaleGauge", *mScaleGauge);
    // A non-zero result sets the gauge from the steps instead. Value and target are set together
    // so that it does not ease there: 3 steps of 5 put both at 0.6.
    if (result != 0)
        mScaleGauge->mValue = mScaleGauge->mTargetValue =
            static_cast<float>(mCurrentSteps) / static_cast<float>(mStepsForCreating);
    // The level's making drew a row of its own for the scale; the loaded one is waiting.
    for (auto block = mBlocksList.rbegin(); block != mBlocksList.rend(); ++block)
        if (!(*block)->mCellsList.empty() &&
            std::all_of((*block)->mCellsList.begin(), (*block)->mCellsList.end(), [](const Segment& segment) {
                return segment.mCell.y == kWaitingRow && segment.mFallSteps == 0;
            }))
        {
            // The search runs from the newest block backwards. A row that is already rising has
            // steps of -1 and is passed over, so the gauge shows the row still to come.
            showNextRow(**block);
            break;
        }
    return result;
}

VX::Vector2<float> FallingBlocks::cellPoint(const VX::Vector2<int>& cell) const { return fieldCellPoint(owner, cell); }

// Works in two passes. The first handles bonuses on every report; the second, let through by the
// move gate, counts a step and makes one block from the chips inside the action rectangle. The
// bonus pass has to come first because the second leaves out the cells it marked.
void FallingBlocks::onChipsDestroyed(std::vector<Chip*>* chips)
{
    const auto inside = [this](const Chip& chip) {
        const VX::Vector2<float> at = chip.mPosition;
        return at.x >= actionRectMin.x && at.y >= actionRectMin.y && at.x <= actionRectMax.x && at.y <= actionRectMax.y;
    };
    for (const Chip* chip : *chips)
    {
        // A bonus layer is taken off before its chip is reported: it counts as carried.
        const bool has1 = chip->hasBehaviorType(BehaviorBonusStage1) || lost(*chip, BehaviorBonusStage1);
        const bool has2 = chip->hasBehaviorType(BehaviorBonusStage2) || lost(*chip, BehaviorBonusStage2);
        const bool lost3 = lost(*chip, BehaviorBonusStage3);
        const bool lost27 = lost(*chip, BehaviorBonusMark2);
        if (!(inside(*chip) || has1 || has2 || lost3))
            continue;
        // The first matching kind wins, in the order 1 to 4. The chips of a report share one
        // delay, so the last chip with a kind above 0 sets it: a kind 3 followed by a kind 1 waits
        // 0.2, not 2.0.
        int kind = 0;
        if (has1)
            kind = 1, mBonusDelay = 0.2f;
        else if (has2)
            kind = 2, mBonusDelay = 0.2f;
        else if (lost3)
            kind = 3, mBonusDelay = 2.0f;
        else if (lost27)
            kind = 4, mBonusDelay = 0.5f;
        applyBonus(kind, *chip);
        // Set for kind 0 too, which marks no cell. If nothing else is marked, update later passes
        // an empty list to createBlock, which returns at once.
        mBonusPending = true;
    }

    if (!mSwapGate.passes(playerMoveCount(owner)))
        return;
    // The step counts even when no chip of the move lies in the rectangle and no block is made.
    mCurrentSteps += 1;
    const GameField* field = owner ? owner->mGameField : nullptr;
    const GameFieldProperties* grid = field ? field->workingGrid() : nullptr;
    std::vector<VX::Vector2<int>> cells;
    for (const Chip* chip : *chips)
    {
        if (!inside(*chip) || lost(*chip, BehaviorBonusMark))
            continue;
        const VX::Vector2<int> cell(static_cast<int>(chip->mPosition.x), static_cast<int>(chip->mPosition.y));
        // A cell marked by a bonus gets a ghost segment later, so an ordinary one is not made from
        // it as well.
        if (contains(mBonusCells, cell) || !grid || cell.x < 0 || cell.x >= grid->mGridWidth || cell.y < 0 ||
            cell.y > grid->mGridHeight)
            continue;
        if (const Cell* found = grid->getCell(cell.x, cell.y))
            cells.emplace_back(found->x, found->y);
    }
    createBlock(cells, false);
}

void FallingBlocks::applyBonus(int kind, const Chip& chip)
{
    const GameField* field = owner ? owner->mGameField : nullptr;
    const GameFieldProperties* grid = field ? field->workingGrid() : nullptr;
    const int cx = static_cast<int>(chip.mPosition.x);
    const int cy = static_cast<int>(chip.mPosition.y);
    if (!grid || !grid->getCell(cx, cy))
        return;
    switch (kind)
    {
    // A cross of five cells, cut to the allowed rows by markCell. Around column 4, row 3 it marks
    // four cells, since row 4 is refused.
    case 1:
        markCell(cx, cy);
        markCell(cx + 1, cy);
        markCell(cx - 1, cy);
        markCell(cx, cy + 1);
        markCell(cx, cy - 1);
        break;
    // Arms of three cells each way. From column 1, row 2 that leaves columns 0 to 4 in the row and
    // rows 1 and 3 in the column, seven cells in all.
    case 2:
        markCell(cx, cy);
        for (int d = 1; d <= 3; ++d)
            markCell(cx + d, cy);
        for (int d = 1; d <= 3; ++d)
            markCell(cx - d, cy);
        for (int d = 1; d <= 3; ++d)
            markCell(cx, cy + d);
        for (int d = 1; d <= 3; ++d)
            markCell(cx, cy - d);
        break;
    case 3:
        markGroupCells(chip.mGroup);
        break;
    case 4:
        markCell(cx, cy);
        break;
    default:
        break;
    }
}

// Callers pass cells without checking them: those outside columns 0 to 8 or rows 1 to 3 are
// dropped here, and so are repeats, which would put two segments in one cell.
void FallingBlocks::markCell(int x, int y)
{
    if (x >= 0 && x <= 8 && y >= 1 && y <= 3 && !contains(mBonusCells, {x, y}))
        mBonusCells.emplace_back(x, y);
}

// Goes by the chips standing in the grid when the bonus is applied. Chips that arrive while the
// bonus waits do not change the marked cells.
void FallingBlocks::markGroupCells(int group)
{
    const GameField* field = owner ? owner->mGameField : nullptr;
    const GameFieldProperties* grid = field ? field->workingGrid() : nullptr;
    if (!grid)
        return;
    for (int x = 0; x < kColumns; ++x)
        for (int y = 1; y <= kBottomRow; ++y)
        {
            const Cell* cell = grid->getCell(x, y);
            if (cell && cell->chip && cell->chip->mGroup == group && y <= 3)
                mBonusCells.emplace_back(x, y);
        }
}

// The block joins the list before its distances are measured, and its segments count as its own
// during that search. A ghost ignores the stack and goes to the bottom row: from row 2 it gets 9 -
// 2 = 7 steps.
void FallingBlocks::createBlock(const std::vector<VX::Vector2<int>>& cells, bool ghost)
{
    if (cells.empty())
        return;
    auto block = std::make_unique<Block>();
    block->mJustCreated = true;
    for (const VX::Vector2<int>& cell : cells)
    {
        Segment segment;
        segment.mCell = cell;
        segment.mGhost = ghost;
        block->mCellsList.push_back(segment);
    }
    // Taken before the move, which leaves the pointer empty while the block itself stays at the
    // same address.
    Block& made = *block;
    mBlocksList.push_back(std::move(block));
    for (Segment& segment : made.mCellsList)
        segment.mFallSteps = ghost ? kBottomRow - segment.mCell.y : fallDistance(segment, made);
}

// Counts the free rows below until a settled block of another move. Rows held by the segment's own
// block or by a block still new are passed over uncounted, as those fall too. With segments in
// rows 2 and 3 above a settled one in row 8, both count rows 4 to 7 and fall 4, landing in rows 6
// and 7 without overlapping.
int FallingBlocks::fallDistance(const Segment& segment, const Block& block) const
{
    int count = 0;
    for (int row = segment.mCell.y + 1; row <= kBottomRow; ++row)
    {
        const Block* below = findBlockAt(segment.mCell.x, row);
        if (below && below != &block && !below->mJustCreated)
            break;
        if (!below)
            count += 1;
    }
    return count;
}

// Goes by mCell, so a moving segment is still found at the row it started from. Ghosts are not
// seen, so nothing lands on them until they turn solid. Returns null for a free cell.
FallingBlocks::Block* FallingBlocks::findBlockAt(int x, int y) const
{
    for (const auto& block : mBlocksList)
        for (const Segment& segment : block->mCellsList)
            if (!segment.mGhost && segment.mCell.x == x && segment.mCell.y == y)
                return block.get();
    return nullptr;
}

// Tells how far the block could sink as one piece, stopping at the first depth where a segment
// would leave the bottom row or meet another block. With its lowest segment in row 6 and another
// block in row 9 below, the answer is 2.
int FallingBlocks::rigidDrop(const Block& block) const
{
    // An empty block would meet no obstacle and give 10, as though it had room to fall.
    if (block.mCellsList.empty())
        return 0;
    int drop = 0;
    for (int d = 1; d <= kWaitingRow; ++d)
    {
        for (const Segment& segment : block.mCellsList)
        {
            const int row = segment.mCell.y + d;
            const Block* there = row <= kBottomRow ? findBlockAt(segment.mCell.x, row) : nullptr;
            if (row > kBottomRow || (there && there != &block))
                return drop;
        }
        drop = d;
    }
    return drop;
}

// Gives the smallest row number held by the settled stack, or 9 when there is none. Segments in
// motion and blocks with room to sink are left out, so a block that has just appeared in the top
// rows and is falling does not count as a high stack.
float FallingBlocks::stackTop() const
{
    float top = static_cast<float>(kBottomRow);
    for (const auto& block : mBlocksList)
        for (const Segment& segment : block->mCellsList)
            if (static_cast<float>(segment.mCell.y) < top && segment.mFallSteps == 0 && rigidDrop(*block) == 0)
                top = static_cast<float>(segment.mCell.y);
    return top;
}

// Each column needs a segment at rest in the row. Ghosts count as well, so they can complete a row
// before they turn solid.
bool FallingBlocks::isRowFull(int row) const
{
    for (int x = 0; x < kColumns; ++x)
    {
        bool filled = false;
        for (const auto& block : mBlocksList)
            for (const Segment& segment : block->mCellsList)
                filled = filled || (segment.mCell.x == x && segment.mCell.y == row && segment.mFallSteps == 0);
        if (!filled)
            return false;
    }
    return true;
}

// Takes segments by cell and may leave a block with none; update removes such blocks later in the
// same frame.
void FallingBlocks::deleteRow(int row)
{
    for (auto& block : mBlocksList)
        std::erase_if(block->mCellsList, [row](const Segment& segment) { return segment.mCell.y == row; });
}

// Only gives resting segments one step; updateFall moves them on the next frame. Segments already
// moving keep their distance, and the waiting row lies below every deleted row.
void FallingBlocks::dropAboveRow(int row)
{
    for (auto& block : mBlocksList)
        for (Segment& segment : block->mCellsList)
            if (segment.mCell.y < row && segment.mFallSteps == 0)
                segment.mFallSteps = 1;
}

void FallingBlocks::createRandomBlock()
{
    auto block = std::make_unique<Block>();
    std::vector<int> columns;
    // Seven distinct columns out of nine; the draws are bounded, the rest taken in order.
    for (int draw = 0; draw < 1000 && columns.size() < kNewRowBlocks; ++draw)
    {
        // The factor stays under 9 to keep the result within 0 to 8: a draw of 32767 gives 8.99,
        // cut to 8, where 9 would give a tenth column.
        const int column = static_cast<int>(VX::rand15() / 32767.0 * 8.99);
        if (std::find(columns.begin(), columns.end(), column) == columns.end())
            columns.push_back(column);
    }
    // Needs no limit of its own, since seven distinct columns are reached by column 8 at the
    // latest.
    for (int column = 0; columns.size() < kNewRowBlocks; ++column)
        if (std::find(columns.begin(), columns.end(), column) == columns.end())
            columns.push_back(column);
    for (const int column : columns)
    {
        Segment segment;
        segment.mCell = {column, kWaitingRow};
        block->mCellsList.push_back(segment);
    }
    mBlocksList.push_back(std::move(block));
    showNextRow(*mBlocksList.back());
}

void FallingBlocks::showNextRow(const Block& block)
{
    AE::ISceneNode* scale = mScaleGauge ? mScaleGauge->getScene() : nullptr;
    AE::ISceneNode* quad = scale ? AE::findNode(scale, "s_whiteQuad") : nullptr;
    if (!quad)
        return;
    // Clears the marks of the row shown before. The marks are named from 1, so column 0 switches
    // on el1 and column 8 el9.
    quad->disableChildren();
    for (const Segment& segment : block.mCellsList)
        if (AE::ISceneNode* mark = AE::findNode(quad, VX::formatString("el%i", segment.mCell.x + 1).c_str()))
        {
            mark->setEnabled(true);
            mark->enableChildren();
        }
}

void FallingBlocks::updateRise(float dt)
{
    mScaleGauge->mTargetValue = static_cast<float>(mCurrentSteps) / static_cast<float>(mStepsForCreating);
    if (mScaleGauge->mOwnScene && mScaleGauge->getScene())
        mScaleGauge->getScene()->update(dt);
    mScaleGauge->update(dt);
    // The stack rises only when the steps exceed the count: with 5, on the sixth counted move.
    if (mCurrentSteps <= mStepsForCreating)
        return;
    // Called while the steps and blocks still hold their values from before the rise.
    beforeRise();
    mCurrentSteps = 0;
    mScaleGauge->mValue = 0.0f;
    mScaleGauge->mTargetValue = 0.0f;
    // Resting segments go from 0 to -1, one row up, and the waiting row moves from 10 to 9. A
    // segment with 4 steps left to fall gets 3 and lands on the raised stack. The new row is drawn
    // afterwards so that it stays waiting.
    for (auto block = mBlocksList.rbegin(); block != mBlocksList.rend(); ++block)
        for (Segment& segment : (*block)->mCellsList)
            segment.mFallSteps -= 1;
    createRandomBlock();
    mCreateSound.play();
}

void FallingBlocks::updateFall(float dt)
{
    const GameField* field = owner ? owner->mGameField : nullptr;
    const float cellHeight = field ? field->mCellHeight : 90.0f;
    for (auto& block : mBlocksList)
        for (Segment& segment : block->mCellsList)
        {
            const int steps = segment.mFallSteps;
            if (steps == 0)
                continue;
            // The speed is one cell per kMoveTime whatever the distance. Three steps take three
            // times as long and bring the offset to about three cell heights, so adding 3 to the
            // row and clearing the offset shows no jump.
            segment.mYOffset += (steps > 0 ? 1.0f : -1.0f) * cellHeight * dt / kMoveTime;
            segment.mFallTime += dt;
            if (segment.mFallTime >= static_cast<float>(std::abs(steps)) * kMoveTime)
            {
                segment.mCell.y += steps;
                segment.mFallTime = 0.0f;
                segment.mYOffset = 0.0f;
                segment.mFallSteps = 0;
            }
        }
    // The first measurement passed over blocks that were still new. Once the whole block rests,
    // the distance is measured again against what has settled since, and from then on other blocks
    // can land on this one.
    for (auto& block : mBlocksList)
        if (block->mJustCreated && atRest(*block))
        {
            for (Segment& segment : block->mCellsList)
                segment.mFallSteps = fallDistance(segment, *block);
            block->mJustCreated = false;
        }
}

// A ghost turns solid after its whole block has rested for 0.5; the time does not run while any
// segment of the block moves.
void FallingBlocks::updateGhosts(float dt)
{
    for (auto& block : mBlocksList)
        if (atRest(*block))
            for (Segment& segment : block->mCellsList)
            {
                if (!segment.mGhost)
                    continue;
                segment.mGhostChangingTime += dt;
                if (segment.mGhostChangingTime >= 0.5f)
                {
                    segment.mGhostChangingTime = 0.0f;
                    segment.mGhost = false;
                }
            }
}

void FallingBlocks::update(float dt)
{
    const float visibility = fieldVisibility(owner);
    fadeNode(mWarning.get(), visibility);
    fadeNode(mZone.get(), visibility);
    fadeNode(mScaleGauge->getScene(), visibility);

    updateRise(dt);
    updateFall(dt);
    if (mBonusPending)
    {
        mBonusTimer += dt;
        if (mBonusTimer > mBonusDelay)
        {
            // The list is cleared only after this call, which reads it by reference.
            createBlock(mBonusCells, true);
            mBonusTimer = 0.0f;
            mBonusPending = false;
            mBonusCells.clear();
        }
    }

    const GameField* field = owner ? owner->mGameField : nullptr;
    for (int row = 1; row <= kBottomRow; ++row)
    {
        // One row at a time, from the top: with rows 8 and 9 full, row 8 sets mDeleting and row 9
        // waits until that deletion is done.
        if (mDeleting || !isRowFull(row))
            continue;
        mRowsToDelete.push_back(row);
        mDeleting = true;
        mDeleteSound.play();
        const GameFieldProperties* grid = field ? field->workingGrid() : nullptr;
        if (mRowEffect && grid)
        {
            mRowEffect->mPosition = {static_cast<float>(grid->mInitialGridOffsetX),
                                     field->mCellHeight * static_cast<float>(row) + static_cast<float>(grid->mInitialGridOffsetY)};
            mRowEffect->restart();
        }
    }
    if (mRowEffect)
        mRowEffect->update(dt);

    if (mDeleting)
    {
        mDeleteTimer += dt;
        if (mDeleteTimer >= kDeleteDelay)
        {
            mDeleteTimer = 0.0f;
            mDeleting = false;
            for (const int row : mRowsToDelete)
            {
                deleteRow(row);
                if (owner && owner->mGameField)
                    owner->mGameField->mGamePoints += kRowPoints;
                onRowCleared();
            }
            // A second loop, so that segments about to be deleted are gone before the rest are
            // told to drop.
            for (const int row : mRowsToDelete)
                dropAboveRow(row);
            mRowsToDelete.clear();
        }
    }
    updateGhosts(dt);
    // Runs after the deletion, so blocks that lost their last segment do not pile up in the list.
    std::erase_if(mBlocksList, [](const auto& block) { return block->mCellsList.empty(); });
    if (mPlate)
        mPlate->update(dt);
    if (mZone)
        mZone->update(dt);

    const float top = stackTop();
    const bool failed = owner && owner->mLevelFailed;
    // Fails when a settled segment reaches row 3 or higher, while row 4 only brings the warning
    // below. A level that has already failed keeps its reason.
    if (top < actionRectMax.y && owner && !failed)
    {
        owner->mLevelFailed = true;
        owner->mLevelFailReason = 0;
    }
    if (mWarning)
    {
        const bool near = top <= 4.0f;
        mWarning->setEnabled(near);
        if (near)
            mWarning->enableChildren();
        else
            mWarning->disableChildren();
        playOn(*mWarning, near && !(owner && owner->mLevelFailed) && (mUnlimited || mActive));
        mWarning->update(dt);
    }
}

void FallingBlocks::drawMiddleLayers()
{
    if (mZone)
    {
        mZone->setColor(VX::Color::fromBytes(255, 255, 255, 255));
        mZone->updateTransform();
        AE::drawScene(mZone.get());
    }
    if (!mPlate)
        return;
    const float visibility = fieldVisibility(owner);
    // Solid segments are drawn first and ghosts second, so a ghost shows on top where both share a
    // cell. One plate scene serves them all, moved and tinted for each draw.
    for (const bool ghost : {false, true})
        for (const auto& block : mBlocksList)
            for (const Segment& segment : block->mCellsList)
            {
                // The waiting row is hidden while it rests; once it starts to rise its steps are
                // not zero and it is drawn sliding in from below.
                if (segment.mGhost != ghost || (segment.mCell.y >= kWaitingRow && segment.mFallSteps == 0))
                    continue;
                tintNode(mPlate.get(), ghost ? VX::Color(1.0f, 0.0f, 0.0f, 1.0f) : VX::Color(1.0f, 1.0f, 0.0f, 1.0f),
                         visibility);
                const VX::Vector2<float> point = cellPoint(segment.mCell);
                mPlate->setWorldPosition({point.x, point.y + segment.mYOffset});
                // Zero time, because update already advances the plate once per frame; otherwise
                // its animation would run faster with more segments.
                mPlate->update(0.0f);
                AE::drawScene(mPlate.get());
                mPlate->setColor(VX::Color::fromBytes(255, 255, 255, 255));
            }
}

void FallingBlocks::drawBottomLayers()
{
    if (mScaleGauge->mOwnScene && mScaleGauge->getScene())
        AE::drawScene(mScaleGauge->getScene());
    drawEffect(mRowEffect);
    if (mWarning)
        AE::drawScene(mWarning.get());
}
