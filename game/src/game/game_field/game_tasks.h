#pragma once
// Delayed calls of the field: a Task that calls a static function with its stored arguments once
// its delay has run down (the queue is the game's TaskManager), and the field's task functions.
// Tasks hold plain pointers: those of a level are dropped with it (GameField::clearLevel removes
// every task but those of channel 2).
// Thread: queued and run on the main thread.
#include "application/task_manager.h"
#include "core/vector2.h"

#include <cstdint>
#include <tuple>

class Cell;
class Chip;
class GameField;
class TimeCounterGameElement;

// A task that runs F with its stored arguments and reports done.
template <class... Args>
class ParamTask : public Task
{
public:
    using Function = void (*)(Args...);

    ParamTask(Function function, float delay, std::int32_t channel, Args... args)
        : mFunction(function), mArgs(args...)
    {
        this->delay = delay;
        this->channel = channel;
    }
    bool run() override
    {
        std::apply(mFunction, mArgs);
        return true;
    }

private:
    Function mFunction;
    std::tuple<Args...> mArgs;
};

template <class A, void (*F)(A)>
class Param1Task : public ParamTask<A>
{
public:
    Param1Task(float delay, std::int32_t channel, A a) : ParamTask<A>(F, delay, channel, a) {}
};

template <class A, class B, void (*F)(A, B)>
class Param2Task : public ParamTask<A, B>
{
public:
    Param2Task(float delay, std::int32_t channel, A a, B b) : ParamTask<A, B>(F, delay, channel, a, b) {}
};

template <class A, class B, class C, void (*F)(A, B, C)>
class Param3Task : public ParamTask<A, B, C>
{
public:
    Param3Task(float delay, std::int32_t channel, A a, B b, C c) : ParamTask<A, B, C>(F, delay, channel, a, b, c) {}
};

template <class A, class B, class C, class D, void (*F)(A, B, C, D)>
class Param4Task : public ParamTask<A, B, C, D>
{
public:
    Param4Task(float delay, std::int32_t channel, A a, B b, C c, D d)
        : ParamTask<A, B, C, D>(F, delay, channel, a, b, c, d)
    {
    }
};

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
    static void setTimeCounterGameElementLocking(TimeCounterGameElement* counter, bool locked);
    // Adds seconds to the counter's time; a result below 0 becomes 0.
    static void addTime(TimeCounterGameElement* counter, float seconds);
    static void addScore(GameField* field, int points);
    static void destroyChipForcibly(GameField* field, Chip* chip);
};
