/*
 * Carries out delayed changes to the field at the moment a queued task runs. The tasks given a
 * column and row look the cell up again through the field, so a cell that has since lost its chip
 * is passed over. Those given a cell, chip or counter use that pointer directly.
 */
#include "game/game_field/game_tasks.h"

#include "game/game_field/cell.h"
#include "game/game_field/chip.h"
#include "game/game_field/field_elements.h"
#include "game/game_field/game_field.h"
#include "sound_system/sound_manager.h"

void GameTasks::DestroyChipInCell(GameField* field, int column, int row)
{
    if (row < 1)
        return;
    // The chip is looked up now: one that fell in meanwhile is the one destroyed.
    if (Cell* cell = field->getCell(column, row); cell && cell->chip)
        field->destroyChip(cell->chip, true, false);
}

void GameTasks::SetFieldCellSolidityTask(GameField* field, int column, int row, int solidity)
{
    Cell* cell = field->getCell(column, row);
    if (!cell || solidity < cell->solidity)
        return;
    // An equal solidity gets past the check above: with the cell at 2, a 1 is dropped, a 2 only
    // resets the respawn row and a 3 also starts the animation.
    if (solidity > cell->solidity)
        cell->startAppearAnimation(field);
    cell->solidity = solidity;
    field->resetRespawnRow();
}

void GameTasks::ShakeChips(GameField* field, int column, int row, VX::Vector2<float> offset)
{
    if (row < 1)
        return;
    if (Cell* cell = field->getCell(column, row); cell && cell->chip)
        cell->chip->mShaking += offset;
}

void GameTasks::playSound(unsigned index)
{
    if (auto* sounds = VX::SoundManager::getSingletonPtr())
        sounds->playSoundByIndex(std::int32_t(index));
}

void GameTasks::setReserveCell(Cell* cell, bool reserved) { cell->reserved = reserved; }

void GameTasks::setTimerLocking(FieldTimer* counter, bool locked) { counter->setTimeLocked(locked); }

void GameTasks::addTime(FieldTimer* counter, float seconds) { counter->addTime(seconds); }

void GameTasks::addScore(GameField* field, int points) { field->mGamePoints += std::uint32_t(points); }

void GameTasks::destroyChipForcibly(GameField* field, Chip* chip, std::uint32_t generation)
{
    // The record is read even after that chip's life has ended, so its memory must outlast the
    // queued task.
    if (chip->mGeneration == generation)
        field->destroyChip(chip, true, false);
}
