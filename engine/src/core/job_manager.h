#pragma once
// The list of background jobs, in creation order. Jobs are created, counted and deleted on the
// main thread only; the list has no lock.
//
// Usage: jobs->createJob(new Function<T>(this, &T::load))->start();
#include "core/job.h"
#include "core/singleton.h"

#include <list>

namespace VX {

class JobManager : public Singleton<JobManager> {
public:
    JobManager() = default;
    ~JobManager() override { destroyAllJobs(); }

    // Wraps the owned function in a new job (not started) appended to the list.
    Job* createJob(IFunction* function);

    // Counts the running jobs and joins and deletes the finished ones. A job whose thread has not
    // yet begun its function is neither counted nor deleted.
    int collectFinishedJobs();

    // Joins every started job (waiting for running and not yet begun functions), deletes all jobs.
    void destroyAllJobs();

    std::size_t getJobCount() const { return mJobs.size(); }

private:
    std::list<Job*> mJobs;
};

} // namespace VX
