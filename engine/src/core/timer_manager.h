#pragma once
// The frame clock. Application::tick stores the time since the previous tick through tick(); every
// per-frame update reads getFrameTime(). The stored frame time is never capped: readers cap it
// (min(frame time, 0.1)). Creating the manager pins the calling (main) thread to the first
// processor of its mask; deleting it restores the thread's earlier processor mask.
// Threads: written by the main thread once per tick; read from any thread (atomic).
// Linux threads inherit their creator's processor mask, so a thread started by the pinned main
// thread calls unpinCurrentThread() first (job threads do) to run on every processor again.
#include "core/singleton.h"

#include <atomic>
#include <cstdint>
#include <sched.h>

namespace VX {

// Gives the calling thread the processor mask the main thread had before the pin; nothing when
// no timer manager has pinned it.
void unpinCurrentThread();

// While it lives, the calling thread runs with the mask it had before the pin (nothing changes when
// no timer manager has pinned it), so that threads a library starts inside a call (the rasteriser's
// as a render device opens, the sound mixer's) may run on every processor; its end restores the
// thread's own mask. Not copyable; make and end it on one thread.
class UnpinnedScope {
public:
    UnpinnedScope();
    ~UnpinnedScope();
    UnpinnedScope(const UnpinnedScope&) = delete;
    UnpinnedScope& operator=(const UnpinnedScope&) = delete;

private:
    cpu_set_t mOwnMask;
    bool mRestore = false;
};

class TimerManager : public Singleton<TimerManager> {
public:
    TimerManager();
    ~TimerManager() override;

    float getFrameTime() const { return mFrameTime.load(std::memory_order_relaxed); }
    void setFrameTime(float seconds) { mFrameTime.store(seconds, std::memory_order_relaxed); }

    // frame time = (counter - previous counter) / frequency, then previous = counter. Returns it.
    float tick();
    float tick(int64_t counter);

    int64_t getStartCounter() const { return mStartCounter; }
    int64_t getFrequency() const { return mFrequency; }
    int64_t getPreviousCounter() const { return mPreviousCounter; }

private:
    std::atomic<float> mFrameTime{0.0f};
    cpu_set_t mSavedAffinity;
    bool mAffinitySaved = false;
    int64_t mStartCounter = 0;
    int64_t mFrequency = 0;
    int64_t mPreviousCounter = 0;
};

} // namespace VX
