#pragma once
// The queue of delayed tasks. Each update counts every task's delay down by the frame time and
// runs the tasks that are due, front to back. A task whose run fails stays queued and blocks its
// channel: the channel's later tasks are frozen (not counted down) until the failed task, retried
// whenever it is first in the queue, succeeds; the failure also ends that frame's walk.
//
// Threads: the main thread updates the queue while a state switch's job thread may add tasks
// (the main theme) or remove them (a level cleared by an unload). addTask, removeTasks, update
// and the queries lock one recursive mutex. A task's run executes without the lock, so a run may
// queue or remove tasks and a job thread never waits for a run; a task removed while it runs is
// deleted once its run returns.
// A task of a channel outside 0..2 runs like the others but never blocks a channel.
// Ownership: the queue owns its tasks: deleted after a successful run, on removal and with the
// queue.
#include "game/services/task.h"
#include "core/mutex.h"

#include <array>
#include <cstdint>
#include <list>

class TaskManager
{
public:
    static constexpr int kChannelCount = 3;
    // The channel that survives removeTasks(false).
    static constexpr int kKeptChannel = 2;

    TaskManager() = default;
    // removeTasks(true).
    ~TaskManager();
    TaskManager(const TaskManager&) = delete;
    TaskManager& operator=(const TaskManager&) = delete;

    // Appends the task and takes ownership; null is ignored. A task added during an update
    // (by a running task or another thread) is first counted down at the next update.
    void addTask(Task* task);
    // Deletes every task, or, when all is false, every task but those of channel 2; then no
    // channel is blocked.
    void removeTasks(bool all);
    // Raises the updating flag, then walks the queue (see the top of this file).
    void update(float dt);
    // Runs every task (or, when all is false, every task but those of channel 2) now, oldest
    // first, as if its delay had passed: what a level saved in the middle has on its way happens
    // before the save. Tasks those runs queue are run too, for at most kFinishRounds rounds; a
    // task whose run fails stays queued.
    void finishTasks(bool all);
    static constexpr int kFinishRounds = 8;

    // Raised by every update and at construction; the state manager updates the queue only while
    // it is clear and clears it after, so the first frame processes nothing.
    bool isUpdating() const;
    void setUpdating(bool updating);

    unsigned getCount() const;
    bool isChannelBlocked(int channel) const;

private:
    struct Entry
    {
        Task* task;
        // Order of addition; an update walks only the entries older than its start.
        std::uint64_t serial;
    };

    void setBlocked(int channel, bool blocked);
    // Runs the task with the lock let go (held by the caller, once); true when it is done.
    bool runReleased(Task* task);

    mutable VX::Mutex mMutex;
    std::list<Entry> mTasks;
    std::uint64_t mNextSerial = 0;
    bool mUpdating = true;
    std::array<bool, kChannelCount> mBlocked{};
    // The task whose run is executing (its entry stays in the list meanwhile), and whether it was
    // removed during that run.
    Task* mRunning = nullptr;
    bool mRunningRemoved = false;
};
