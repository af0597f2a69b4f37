#include "core/job.h"

#include "core/timer_manager.h"
#include "platform/crash_handler.h"

namespace VX {

Job::Job(IFunction* function) : mFunction(function) {}

Job::~Job()
{
    join();
    delete mFunction;
}

bool Job::start()
{
    if (isRunning() || isStarted())
        return false;
    if (pthread_create(&mThread, nullptr, &jobThreadMain, this) != 0)
        return false;
    mStarted.store(true, std::memory_order_release);
    return true;
}

int Job::join()
{
    if (!isStarted() || mJoined)
        return 0;
    const int error = pthread_join(mThread, nullptr);
    mJoined = error == 0;
    return error;
}

void Job::run(void* argument)
{
    Job* job = static_cast<Job*>(argument);
    job->mRunning.store(true, std::memory_order_release);
    job->mDone.store(false, std::memory_order_release);
    job->mBegun.store(true, std::memory_order_release);
    if (job->mFunction)
        job->mFunction->callBound();
    job->mRunning.store(false, std::memory_order_release);
    job->mDone.store(true, std::memory_order_release);
}

void* jobThreadMain(void* argument)
{
    Job* job = static_cast<Job*>(argument);
    // Job threads float over every processor; only the main thread stays pinned.
    unpinCurrentThread();
    // The crash report runs on the faulting thread: give it a stack that survives an overflow.
    prepareThreadForCrashReport();
    job->mStartRoutine(job->mStartArgument);
    // Returning ends the thread like pthread_exit(0), without a forced unwind.
    return nullptr;
}

} // namespace VX
