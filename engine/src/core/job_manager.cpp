#include "core/job_manager.h"

namespace VX {

Job* JobManager::createJob(IFunction* function)
{
    Job* job = new Job(function);
    mJobs.push_back(job);
    return job;
}

int JobManager::collectFinishedJobs()
{
    int running = 0;
    for (auto it = mJobs.begin(); it != mJobs.end();) {
        Job* job = *it;
        // "running" is read before "done": a job between the two stores is skipped this pass.
        if (job->isRunning()) {
            ++running;
            ++it;
        } else if (job->isDone()) {
            job->join();
            delete job;
            it = mJobs.erase(it);
        } else {
            ++it;
        }
    }
    return running;
}

void JobManager::destroyAllJobs()
{
    for (Job* job : mJobs) {
        job->join();
        delete job;
    }
    mJobs.clear();
}

} // namespace VX
