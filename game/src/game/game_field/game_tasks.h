#pragma once
// The field's task functions: delayed calls queued as Param1Task..Param4Task on the game's
// TaskManager. Tasks hold plain pointers: those of a level are dropped with it
// (GameField::clearLevel removes every task but those of channel 2).
// Thread: queued and run on the main thread.
#include "game/services/task.h"
#include "game/services/task_manager.h"
#include "core/vector2.h"

#include <cstdint>

class Cell;
class Chip;
class GameField;
class FieldTimer;

struct GameTasks
{
    // Destroys the chip then in the cell (column 0..width-1, row 1..height) with a score text.
    static void DestroyChipInCell(GameField* field, int column, int row);
    // A lower solidity is ignored, a higher one starts the cell's appear animation; then the
    // solidity is set and the respawn row reset (column 0..width-1, row 0..height).
    static void SetFieldCellSolidityTask(GameField* field, int column, int row, int solidity);
    // Adds the offset to the shake impulse of the chip in the cell (row 1..height), if any.
    static void ShakeChips(GameField* field, int column, int row, VX::Vector2<float> offset);
    static void playSound(unsigned index);
    static void setReserveCell(Cell* cell, bool reserved);
    static void setTimerLocking(FieldTimer* counter, bool locked);
    // Adds seconds to the counter's time; a result below 0 becomes 0.
    static void addTime(FieldTimer* counter, float seconds);
    static void addScore(GameField* field, int points);
    // Destroys the chip with a score text while it is still in the life it had when the task was
    // made (Chip::mGeneration): the pool may have reused it for another chip since.
    static void destroyChipForcibly(GameField* field, Chip* chip, std::uint32_t generation);
};
