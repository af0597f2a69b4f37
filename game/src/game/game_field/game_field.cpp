/*
 * Holds the life cycle of a level's grids, the cell lookups, and the entry points through which
 * chips are made, removed and saved. Two grids carry the state: a load fills mOtherProperties, and
 * activateLoadedLevel swaps it into mGameFieldProperties, which the lookups and play then use. The
 * chip manager's mChipPool points into the working grid's chip list, and
 * reservedAfterDestroyingCells points at single cells, so both are corrected whenever a grid goes.
 * Restoring a save runs createChipsFromDefs first and relinkChipsAfterLoad second, since the
 * latter ties the finished chips to their cells.
 */
#include "game/game_field/game_field.h"

#include "core/log_system.h"
#include "core/vtimer.h"
#include "game/game_field/behavior.h"
#include "game/game_field/chip.h"
#include "game/game_field/chip_appearence.h"
#include "game/game_field/field_numbers.h"
#include "game/game_field/effects/fire_line_effect.h"
#include "game/game_field/field_host.h"
#include "game/game_field/render/game_field_renderer.h"
#include "game/game_field/game_tasks.h"
#include "game/game_field/swap_field_controller.h"
#include "sound_system/sound_manager.h"

#include <algorithm>
#include <cmath>

using FieldNumbers::cellOf;

GameField::GameField(FieldHost* owner, TaskManager* tasks) : mOwner(owner), mTaskManager(tasks) { init(); }

// Each part is built separately and its time logged; the timer restarts in between, so every
// figure covers one part only. The controller exists before its mMoveCounter is zeroed.
void GameField::init()
{
    VX::VTimer timer;
    mChipManager = std::make_unique<ChipManager>();
    VX::logMessage("@@@ mChipManager loading %f", timer.getElapsedSeconds());
    timer.reset();
    mChipAppearenceManager = std::make_unique<ChipAppearenceManager>(this);
    VX::logMessage("@@@ mChipAppearenceManager loading %f", timer.getElapsedSeconds());
    timer.reset();
    mFieldEffects.reserve(100);
    getSoundResourceHandles();
    VX::logMessage("@@@ getSoundResourceHandles loading %f", timer.getElapsedSeconds());
    timer.reset();
    mFieldController = std::make_unique<SwapFieldController>(this);
    VX::logMessage("@@@ mFieldController loading %f", timer.getElapsedSeconds());
    timer.reset();
    mGameFieldRenderer = std::make_unique<GameFieldRenderer>(this);
    VX::logMessage("@@@ mGameFieldRenderer loading %f", timer.getElapsedSeconds());
    mFieldController->mMoveCounter = 0;
    timer.reset();
    mFireLineEffect = std::make_unique<FireLineEffect>();
    VX::logMessage("@@@ mFireLineEffect loading %f", timer.getElapsedSeconds());
}

GameField::~GameField()
{
    // Comes first because it uses the chip manager and the level grid. After an activation there
    // is no level grid, and then it only drops queued tasks.
    clearLevel();
    // Appearances move chips, so their manager goes before the grids that own the chips;
    // releaseGrid tests for its absence.
    mChipAppearenceManager.reset();
    releaseGrid(mGameFieldProperties);
    releaseGrid(mOtherProperties);
    mFieldController.reset();
    mChipManager.reset();
    // Field effects may hold lights of the renderer's list.
    mFieldEffects.clear();
    mGameFieldRenderer.reset();
    mFireLineEffect.reset();
    // Zero means no sound was obtained. The sound manager is asked for again, as it may be gone by
    // now.
    if (mSolidityReducedSound != 0)
        if (auto* sounds = VX::SoundManager::getSingletonPtr())
            sounds->releaseSound(mSolidityReducedSound);
}

void GameField::getSoundResourceHandles()
{
    if (auto* sounds = VX::SoundManager::getSingletonPtr())
        mSolidityReducedSound = sounds->getSoundIndex("field_solidity_reduced_sound");
}

void GameField::releaseGrid(std::unique_ptr<GameFieldProperties>& grid)
{
    if (!grid)
        return;
    // Appearances move chips of the working grid: they finish while the chips still exist.
    if (grid == mGameFieldProperties && mChipAppearenceManager)
        mChipAppearenceManager->clear();
    // The pool is a pointer to this grid's chip list and would dangle once the grid is deleted.
    if (mChipManager && mChipManager->mChipPool == &grid->mChips)
        mChipManager->mChipPool = nullptr;
    // Must precede the reset, as the grid itself is asked which reserved cells are its own.
    forgetReservedCells(*grid);
    grid.reset();
}

void GameField::forgetReservedCells(const GameFieldProperties& grid)
{
    // A level loaded while cells wait to be freed after a destruction would free them in a grid that is gone.
    std::erase_if(reservedAfterDestroyingCells, [&grid](const Cell* cell) { return grid.holds(cell); });
}

void GameField::clearLevel()
{
    if (mTaskManager)
        mTaskManager->removeTasks(false);
    // Without a level grid only the tasks have been dropped: the counters, the prototypes and
    // mPlay keep their values.
    if (!mOtherProperties)
    {
        VX::logMessage("Gamefield OtherProperties = NULL");
        return;
    }
    forgetReservedCells(*mOtherProperties);
    mOtherProperties->deleteCells();
    mChipManager->clearLevelPrototypes();
    if (mChipManager->mChipPool == &mOtherProperties->mChips)
        mChipManager->mChipPool = nullptr;
    // All chips are reset before the list is cleared, so no chip is deleted while others still
    // wait for their reset.
    for (const auto& chip : mOtherProperties->mChips)
        chip->reset();
    mOtherProperties->mChips.clear();
    if (mOtherProperties->mElements)
        mOtherProperties->mElements->clear();
    for (std::uint32_t& counter : mDestroyedChips)
        counter = 0;
    mPlay = false;
}

void GameField::activateLoadedLevel()
{
    mRespawnChips = true;
    // The swap leaves the previous working grid, if any, in mOtherProperties, where releaseGrid
    // deletes it below.
    std::swap(mGameFieldProperties, mOtherProperties);
    // Redirected before the old grid is released: releaseGrid nulls the pool only if it still
    // points into the grid being deleted.
    mChipManager->mChipPool = mGameFieldProperties ? &mGameFieldProperties->mChips : nullptr;
    mFinished = false;
    mFieldController->checkChipsGriops();
    releaseGrid(mOtherProperties);
    mAppearancePhase = 1;
    mRefillAfterAppearance = false;
    mChipHotspotTimer = mChipHotspotPeriod;
    mFieldShakingPower = 0.0f;
    mLastFieldClickTime = 0.0f;
    mGameFieldRenderer->mFadeValue = 0.0f;
    mGameFieldRenderer->mFadeTarget = 0.0f;
    mGameFieldRenderer->mLevelFading = false;
}

void GameField::relinkChipsAfterLoad()
{
    // The loop below counts every live chip anew, so counts left from before would be added twice.
    mChipManager->resetPrototypeCounts();
    if (mGameFieldProperties)
        for (const auto& owned : mGameFieldProperties->mChips)
        {
            Chip* chip = owned.get();
            if (chip->mDestroyed)
                continue;
            // A falling chip belongs to the cell it is heading for: one at (2.5, 3.2) with target
            // (2.5, 5.5) is linked to row 5, not row 3, so nothing else is sent there.
            const VX::Vector2<float> at = chip->mState == FALL ? chip->mTarget : chip->mPosition;
            if (Cell* cell = getCellAt(at.x, at.y))
                cell->chip = chip;
            mChipManager->incPrototypeCount(mChipManager->findPrototypeOfChip(chip), chip);
        }
    // A frame of zero length runs once the cells know their chips. The timer, phase and fade
    // values are set after it, so nothing it does to them lasts.
    update(0.0f);
    mChipHotspotTimer = mChipHotspotPeriod;
    mAppearancePhase = 1;
    mRefillAfterAppearance = true;
    mFieldShakingPower = 0.0f;
    mLastFieldClickTime = 0.0f;
    mGameFieldRenderer->mFadeValue = 0.0f;
    mGameFieldRenderer->mFadeTarget = 0.0f;
    mGameFieldRenderer->mLevelFading = false;
    if (ChipAppearence* appearance = mChipAppearenceManager->chosen())
        appearance->update(0.0f);
}

// ---- lookups ----

Cell* GameField::getCell(int column, int row) const
{
    // Row gridHeight is valid because row 0 is an extra row: with a height of 9 the rows run from
    // 0 to 9. Only the working grid is searched, so the result is null until a level is activated.
    if (!mGameFieldProperties || column < 0 || row < 0 || column >= gridWidth || row > gridHeight)
        return nullptr;
    return mGameFieldProperties->getCell(column, row);
}

Cell* GameField::getCellAt(float x, float y) const { return getCell(cellOf(x), cellOf(y)); }

Cell* GameField::getCellAtScreenPoint(float x, float y) const
{
    if (!mGameFieldProperties)
        return nullptr;
    // Inverse of cellTopLeft. With 90 pixel cells and offsets of 734 and -20, the point (1000,
    // 100) gives column 2.96 and row 1.33, which is cell (2, 1).
    const float column = (x - float(mGameFieldProperties->mGridOffsetX)) / mCellWidth;
    const float row = (y - float(mGameFieldProperties->mGridOffsetY)) / mCellHeight;
    // Points left of or above the grid are refused while still fractions, before they become cell
    // indices.
    if (column < 0.0f || row < 0.0f)
        return nullptr;
    return getCellAt(column, row);
}

VX::Vector2<float> GameField::cellTopLeft(float column, float row) const
{
    // While a level is only loaded, its own grid supplies the offset; with no grid at all the
    // offset is zero.
    const GameFieldProperties* grid = mGameFieldProperties ? mGameFieldProperties.get() : mOtherProperties.get();
    const float offsetX = grid ? float(grid->mGridOffsetX) : 0.0f;
    const float offsetY = grid ? float(grid->mGridOffsetY) : 0.0f;
    return VX::Vector2<float>(column * mCellWidth + offsetX, row * mCellHeight + offsetY);
}

VX::Vector2<float> GameField::toScreen(VX::Vector2<float> position) const { return cellTopLeft(position.x, position.y); }

FieldElements* GameField::elements() const
{
    return mGameFieldProperties ? mGameFieldProperties->mElements.get() : nullptr;
}

float GameField::ownerFieldAppearance() const { return mOwner ? mOwner->mGamefieldAlpha : 1.0f; }

float GameField::ownerAnimationSpeed() const { return mOwner ? mOwner->mCurrentSpeed : 1.0f; }

bool GameField::rushActive() const { return mFieldController->isRushActive(); }

// ---- entry points ----

Chip* GameField::createChipInCell(VX::Vector2<float> position, const std::string& prototypeName)
{
    Cell* cell = getCellAt(position.x, position.y);
    // A chip already there goes first, without score display, so that the cell can take the new
    // one.
    if (cell && cell->chip)
        destroyChip(cell->chip, false, false);
    Chip* chip = mChipManager->createChip(prototypeName, position.x, position.y);
    // Looked up again: the destruction may have run actions that changed the field.
    if ((cell = getCellAt(position.x, position.y)))
        cell->chip = chip;
    return chip;
}

bool GameField::isLevelCompleted() const
{
    const FieldElements* elements = this->elements();
    // Active elements alone decide, and mFinished is then ignored. The threshold just below 1
    // absorbs rounding in the progress sum, and a failed level counts as completed too.
    if (elements && elements->isActive())
        return elements->getProgress() > 0.999f || (mOwner && mOwner->mLevelFailed);
    return mFinished;
}

void GameField::disableCellRespawn(int column, int row)
{
    if (Cell* cell = getCell(column, row))
        cell->respawn = 0;
}

void GameField::resetRespawnRow()
{
    if (!mOtherProperties)
        return;
    for (std::size_t i = 0; i < mOtherProperties->getCellCount(); ++i)
    {
        Cell& cell = mOtherProperties->cellAt(i);
        // Every other row is set to 0, so flags from an earlier setting do not survive.
        cell.respawn = cell.y == 1 ? 1 : 0;
    }
}

void GameField::deleteAllChips()
{
    // The cells let go of their chips before the pool deletes them, so no cell is left with a
    // dangling pointer.
    if (mGameFieldProperties)
        for (std::size_t i = 0; i < mGameFieldProperties->getCellCount(); ++i)
            mGameFieldProperties->cellAt(i).chip = nullptr;
    if (mChipManager->mChipPool)
    {
        for (const auto& chip : *mChipManager->mChipPool)
            chip->reset();
        mChipManager->mChipPool->clear();
    }
}

void GameField::collectChipDefs(std::vector<ChipDef>& defs) const
{
    defs.clear();
    if (!mGameFieldProperties)
        return;
    for (const auto& owned : mGameFieldProperties->mChips)
    {
        Chip* chip = owned.get();
        // Chips on their way out are not saved, or a loaded game would bring them back.
        if (chip->mDestroyed || chip->mState == DSTR)
            continue;
        // A swapping chip is saved standing (its swap is saved beside it); the live one swaps on.
        defs.emplace_back(*chip);
        // Changes the copy just appended, not the chip on the field.
        if (defs.back().mState == ANIM)
            defs.back().mState = STND;
    }
}

void GameField::createChipsFromDefs(const std::vector<ChipDef>& defs)
{
    // Cells taken by an earlier snapshot: two chips in one cell would never separate.
    std::vector<const Cell*> taken;
    for (const ChipDef& def : defs)
    {
        const char* fault = nullptr;
        const Cell* cell = nullptr;
        // The tests run from prototype to state to position, and the first fault is the one
        // logged. A chip may wait above the grid: a negative y is looked up as row 0, but on a
        // field 9 high nothing below -10 is accepted.
        if (!mChipManager->findPrototype(def.mPrototype))
            fault = "its prototype is unknown";
        else if (def.mState < STND || def.mState > DSTR)
            fault = "its state is unknown";
        else if (!getCellAt(def.mPosition.x, std::max(def.mPosition.y, 0.0f)) ||
                 def.mPosition.y < -float(gridHeight + 1) || !std::isfinite(def.mPosition.y))
            fault = "it lies outside the field";
        else
        {
            // The same choice as in relinkChipsAfterLoad: a falling chip claims its target's cell.
            // Both must agree, or two chips could be linked to one cell.
            const VX::Vector2<float> at = def.mState == FALL ? def.mTarget : def.mPosition;
            cell = getCellAt(at.x, at.y);
            if (!cell)
                fault = "its cell lies outside the field";
            else if (std::find(taken.begin(), taken.end(), cell) != taken.end())
                fault = "another chip stands in its cell";
        }
        if (fault)
        {
            VX::logMessage("WARNING: A saved chip '%s' is left out: %s", def.mPrototype.c_str(), fault);
            continue;
        }
        // Claimed only after every test has passed, so a rejected snapshot does not block a later
        // one for the same cell.
        taken.push_back(cell);
        mChipManager->createChipFromDef(def);
    }
}

void GameField::addTask(Task* task)
{
    // The caller has given the task away in either case; without a queue it is deleted here
    // instead of leaking.
    if (mTaskManager)
        mTaskManager->addTask(task);
    else
        delete task;
}

void GameField::scheduleDestroyChipInCell(int column, int row, float delay)
{
    // Row 0 is refused although getCell would accept it: only cells of the visible field are
    // scheduled.
    if (column < 0 || column >= gridWidth || row < 1 || row > gridHeight)
        return;
    const Cell* cell = getCell(column, row);
    if (!cell || !cell->chip)
        return;
    // The task carries the column and row, not the chip, because the chip may be gone or replaced
    // by the time the delay has passed.
    addTask(new Param3Task<GameField*, int, int, &GameTasks::DestroyChipInCell>(delay, 0, this, column, row));
}

void GameField::scheduleSetCellSolidity(int column, int row, int solidity, float delay)
{
    if (column < 0 || column >= gridWidth || row < 1 || row > gridHeight)
        return;
    // Unlike a scheduled destruction this needs no chip in the cell, so the range check is the
    // only condition.
    addTask(new Param4Task<GameField*, int, int, int, &GameTasks::SetFieldCellSolidityTask>(delay, 0, this, column, row,
                                                                                             solidity));
}
