#include "core/timer_manager.h"

#include "core/clock.h"

#include <pthread.h>

namespace VX {
namespace {
// The mask before the pin, for threads that must not inherit it. Written by the main thread
// before it starts such threads and read by them at their start.
std::atomic<bool> gPinned{false};
cpu_set_t gUnpinnedMask;
} // namespace

void unpinCurrentThread()
{
    if (gPinned.load(std::memory_order_acquire))
        pthread_setaffinity_np(pthread_self(), sizeof gUnpinnedMask, &gUnpinnedMask);
}

UnpinnedScope::UnpinnedScope()
{
    if (!gPinned.load(std::memory_order_acquire))
        return;
    CPU_ZERO(&mOwnMask);
    mRestore = pthread_getaffinity_np(pthread_self(), sizeof mOwnMask, &mOwnMask) == 0;
    if (mRestore)
        pthread_setaffinity_np(pthread_self(), sizeof gUnpinnedMask, &gUnpinnedMask);
}

UnpinnedScope::~UnpinnedScope()
{
    if (mRestore)
        pthread_setaffinity_np(pthread_self(), sizeof mOwnMask, &mOwnMask);
}

TimerManager::TimerManager()
{
    mFrequency = performanceFrequency();
    mStartCounter = readPerformanceCounter();
    mPreviousCounter = mStartCounter;

    // The frame clock runs on one processor; failures are ignored as the counter does not need it.
    // It is the first of the processors the thread was given: processor 0 may be outside them
    // (taskset, a CI machine's share), and the game must stay where it was put.
    CPU_ZERO(&mSavedAffinity);
    mAffinitySaved = pthread_getaffinity_np(pthread_self(), sizeof mSavedAffinity, &mSavedAffinity) == 0;
    int firstAllowed = 0;
    while (mAffinitySaved && firstAllowed < CPU_SETSIZE - 1 && !CPU_ISSET(firstAllowed, &mSavedAffinity))
        ++firstAllowed;
    cpu_set_t first;
    CPU_ZERO(&first);
    CPU_SET(firstAllowed, &first);
    if (mAffinitySaved) {
        gUnpinnedMask = mSavedAffinity;
        gPinned.store(true, std::memory_order_release);
    }
    pthread_setaffinity_np(pthread_self(), sizeof first, &first);
}

TimerManager::~TimerManager()
{
    if (mAffinitySaved) {
        gPinned.store(false, std::memory_order_release);
        pthread_setaffinity_np(pthread_self(), sizeof mSavedAffinity, &mSavedAffinity);
    }
}

float TimerManager::tick() { return tick(readPerformanceCounter()); }

float TimerManager::tick(int64_t counter)
{
    const float seconds = float(double(counter - mPreviousCounter) / double(mFrequency));
    mPreviousCounter = counter;
    setFrameTime(seconds);
    return seconds;
}

} // namespace VX
