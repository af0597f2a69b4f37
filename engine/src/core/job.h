#pragma once
// A job runs one function object on a thread of its own.
//
// Flags: started (the thread was created; main thread only), running (the function is executing),
// done (the function has returned), begun (the function has started; never cleared). The job
// thread writes running/done/begun and the main thread reads them, so they are atomics: done is
// published with release after the function returns and read with acquire before join and delete.
// A job counts as running only from the start of its function until its return.
#include "core/function.h"

#include <atomic>
#include <pthread.h>

namespace VX {

class Job {
public:
    using StartRoutine = void (*)(void*);

    // Takes ownership of the function; all flags false.
    explicit Job(IFunction* function);
    // Deletes the function; a started thread that was not joined is joined first.
    ~Job();

    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    // Creates the thread unless the job is running or started; true when it was created.
    bool start();
    // When started, waits for the thread. Returns the wait's error (0: joined or nothing to join).
    int join();

    bool isStarted() const { return mStarted.load(std::memory_order_acquire); }
    bool isRunning() const { return mRunning.load(std::memory_order_acquire); }
    bool isDone() const { return mDone.load(std::memory_order_acquire); }
    bool hasBegun() const { return mBegun.load(std::memory_order_acquire); }
    IFunction* getFunction() const { return mFunction; }

    // The start routine: running, not done, begun; callBound(); not running, done.
    static void run(void* job);

private:
    friend void* jobThreadMain(void* job);

    pthread_t mThread{};
    StartRoutine mStartRoutine = &Job::run;
    void* mStartArgument = this;
    std::atomic<bool> mStarted{false};
    std::atomic<bool> mDone{false};
    std::atomic<bool> mRunning{false};
    std::atomic<bool> mBegun{false};
    bool mJoined = false;
    IFunction* mFunction;
};

// The thread entry: calls the job's start routine with its argument and returns 0.
void* jobThreadMain(void* job);

} // namespace VX
