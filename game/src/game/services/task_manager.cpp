#include "game/services/task_manager.h"

#include <iterator>

TaskManager::~TaskManager()
{
    removeTasks(true);
}

void TaskManager::addTask(Task* task)
{
    if (!task)
        return;
    VX::ScopedLock lock(mMutex);
    mTasks.push_back(Entry{task, mNextSerial++});
}

void TaskManager::removeTasks(bool all)
{
    VX::ScopedLock lock(mMutex);
    for (auto it = mTasks.begin(); it != mTasks.end();) {
        Task* task = it->task;
        if (!all && task->mChannel == kKeptChannel) {
            ++it;
            continue;
        }
        if (task == mRunning) {
            // The run still uses it and the walk stands on its entry: update deletes both.
            mRunningRemoved = true;
            ++it;
            continue;
        }
        delete task;
        it = mTasks.erase(it);
    }
    mBlocked.fill(false);
}

void TaskManager::update(float dt)
{
    VX::ScopedLock lock(mMutex);
    mUpdating = true;
    // Tasks that runs add during this walk wait for the next update; otherwise a task that queues
    // a successor with no delay would keep the walk going for ever.
    const std::uint64_t end = mNextSerial;
    for (auto it = mTasks.begin(); it != mTasks.end() && it->serial < end;) {
        Task* task = it->task;
        if (it != mTasks.begin() && isChannelBlocked(task->mChannel)) {
            ++it;
            continue;
        }
        task->mDelay -= dt;
        if (task->mDelay > 0.0f) {
            ++it;
            continue;
        }

        const bool done = runReleased(task);
        if (done || mRunningRemoved) {
            if (done)
                setBlocked(task->mChannel, false);
            delete task;
            it = mTasks.erase(it);
            if (done)
                continue;
            return;
        }
        setBlocked(task->mChannel, true);
        return;
    }
}

bool TaskManager::runReleased(Task* task)
{
    // Without the lock: a run may queue or remove tasks, and a job thread never waits for it.
    mRunning = task;
    mRunningRemoved = false;
    mMutex.unlock();
    const bool done = task->run();
    mMutex.lock();
    mRunning = nullptr;
    return done;
}

void TaskManager::finishTasks(bool all)
{
    VX::ScopedLock lock(mMutex);
    for (int round = 0; round < kFinishRounds; ++round) {
        // As in update: the tasks this round's runs queue wait for the next round.
        const std::uint64_t end = mNextSerial;
        bool ran = false;
        for (auto it = mTasks.begin(); it != mTasks.end() && it->serial < end;) {
            Task* task = it->task;
            if (!all && task->mChannel == kKeptChannel) {
                ++it;
                continue;
            }
            if (runReleased(task) || mRunningRemoved) {
                delete task;
                it = mTasks.erase(it);
                ran = true;
                continue;
            }
            ++it;
        }
        if (!ran)
            break;
    }
    mBlocked.fill(false);
}

bool TaskManager::isUpdating() const
{
    VX::ScopedLock lock(mMutex);
    return mUpdating;
}

void TaskManager::setUpdating(bool updating)
{
    VX::ScopedLock lock(mMutex);
    mUpdating = updating;
}

unsigned TaskManager::getCount() const
{
    VX::ScopedLock lock(mMutex);
    return static_cast<unsigned>(mTasks.size());
}

bool TaskManager::isChannelBlocked(int channel) const
{
    VX::ScopedLock lock(mMutex);
    return channel >= 0 && channel < kChannelCount && mBlocked[static_cast<std::size_t>(channel)];
}

void TaskManager::setBlocked(int channel, bool blocked)
{
    if (channel >= 0 && channel < kChannelCount)
        mBlocked[static_cast<std::size_t>(channel)] = blocked;
}
