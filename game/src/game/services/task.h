#pragma once
// A delayed call: the task waits mDelay seconds in the TaskManager, then runs once. run() answers
// true when done (the queue deletes the task) or false to stay queued, which holds back the later
// tasks of its channel until it succeeds.
//
// Channels 0, 1 and 2; channel 2 survives the clearing of a level (TaskManager::removeTasks).
// Ownership: created with new by whoever queues it, owned by the queue from addTask on.
#include <tuple>
#include <utility>

class Task
{
public:
    explicit Task(float delay = 0.0f, int channel = 0) : mDelay(delay), mChannel(channel) {}
    virtual ~Task() = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    virtual bool run() = 0;

    float mDelay;
    int mChannel;
};

// A task that calls the static function F with the arguments stored at construction.
template <auto F, class... Args>
class ParamTask : public Task
{
public:
    ParamTask(float delay, int channel, Args... args) : Task(delay, channel), mArgs(std::move(args)...) {}

    bool run() override
    {
        std::apply(F, mArgs);
        return true;
    }

    std::tuple<Args...> mArgs;
};

template <class A1, void (*F)(A1)>
using Param1Task = ParamTask<F, A1>;
template <class A1, class A2, void (*F)(A1, A2)>
using Param2Task = ParamTask<F, A1, A2>;
template <class A1, class A2, class A3, void (*F)(A1, A2, A3)>
using Param3Task = ParamTask<F, A1, A2, A3>;
template <class A1, class A2, class A3, class A4, void (*F)(A1, A2, A3, A4)>
using Param4Task = ParamTask<F, A1, A2, A3, A4>;
