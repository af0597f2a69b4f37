/*
 * Exercises the job manager with real threads, from creation and start through counting and
 * joining to shutdown. A test passes a heap-allocated function to createJob, and the manager
 * deletes that function together with its job. collectFinishedJobs counts the jobs still running
 * and also removes the finished ones, so job and function pointers must not be used after the
 * collection that reaps them. Results that outlive a job are therefore kept in atomics outside the
 * function.
 */
#include "core/job_manager.h"
#include "core/timer_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace {

// A function that runs until its gate opens and records what it saw.
struct Gated : VX::IFunction {
    Gated(std::atomic<bool>* gate, std::atomic<int>* deleted = nullptr) : gate(gate), deleted(deleted) {}
    // Counts deletions in a counter owned by the test, which can still be read when this object is
    // gone. A null counter means the test does not track deletion.
    ~Gated() override
    {
        if (deleted)
            ++*deleted;
    }
    void call() override
    {
        // Holds the job thread until the test opens the gate. Once started, a function whose gate
        // stays closed would block whoever waits for its job.
        while (!gate->load())
            std::this_thread::yield();
        finished = true;
    }
    std::atomic<bool>* gate;
    std::atomic<int>* deleted;
    std::atomic<bool> finished{false};
};

template <class Pred>
void waitFor(Pred pred)
{
    // Only a hung job ends the wait: a busy machine may keep the job thread waiting for a core.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!pred()) {
        // ASSERT_LT returns from this helper only, so the calling test carries on after a timeout.
        // It also requires the function to return void.
        ASSERT_LT(std::chrono::steady_clock::now(), end) << "timed out";
        std::this_thread::yield();
    }
}

class Jobs : public testing::Test {
protected:
    // The fixture outlives the locals of a test body, so a job that points at such locals must be
    // finished before the body ends.
    VX::JobManager jobs;
};

TEST_F(Jobs, CountedOnlyWhileTheFunctionRunsThenReapedOnce)
{
    std::atomic<bool> gate{false};
    std::atomic<int> deleted{0};
    VX::Job* job = jobs.createJob(new Gated(&gate, &deleted));
    // Created, not started: all flags false, neither counted nor deleted.
    EXPECT_FALSE(job->isStarted() || job->isRunning() || job->isDone() || job->hasBegun());
    EXPECT_EQ(jobs.collectFinishedJobs(), 0);
    EXPECT_EQ(jobs.getJobCount(), 1u);

    ASSERT_TRUE(job->start());
    EXPECT_FALSE(job->start()); // already started
    // start() may return before the new thread has run at all, so the running state is checked
    // only once the function has begun.
    waitFor([&] { return job->hasBegun(); });
    EXPECT_TRUE(job->isRunning());
    EXPECT_EQ(jobs.collectFinishedJobs(), 1);
    // Counting has no effect on a running job: a second call gives the same answer.
    EXPECT_EQ(jobs.collectFinishedJobs(), 1);

    gate = true;
    // Wait for the done flag first: the next collection deletes the job, and the pointer dangles
    // from then on.
    waitFor([&] { return job->isDone(); });
    EXPECT_FALSE(job->isRunning());
    EXPECT_TRUE(job->hasBegun()); // never cleared
    EXPECT_EQ(jobs.collectFinishedJobs(), 0);
    EXPECT_EQ(jobs.getJobCount(), 0u);
    EXPECT_EQ(deleted, 1); // the function went with the job
}

TEST_F(Jobs, TwoRunningCountTwoAndTheFirstToFinishLeaves)
{
    std::atomic<bool> gateA{false}, gateB{false};
    auto* fa = new Gated(&gateA);
    auto* fb = new Gated(&gateB);
    VX::Job* a = jobs.createJob(fa);
    VX::Job* b = jobs.createJob(fb);
    a->start();
    b->start();
    waitFor([&] { return a->hasBegun() && b->hasBegun(); });
    EXPECT_EQ(jobs.collectFinishedJobs(), 2);

    gateA = true;
    waitFor([&] { return a->isDone(); });
    EXPECT_EQ(jobs.collectFinishedJobs(), 1);
    EXPECT_EQ(jobs.getJobCount(), 1u);
    // fb can still be read here because its job is unfinished and therefore still held by the
    // manager.
    EXPECT_FALSE(fb->finished);

    gateB = true;
    waitFor([&] { return b->isDone(); });
    EXPECT_EQ(jobs.collectFinishedJobs(), 0);
    EXPECT_EQ(jobs.getJobCount(), 0u);
}

TEST_F(Jobs, PollingFromTheMainThreadWhileJobsComeAndGo)
{
    // Many short jobs polled without pause: none is deleted before its function has returned, and
    // the count never exceeds the functions in flight.
    struct Short : VX::IFunction {
        Short(std::atomic<int>* inFlight, std::atomic<int>* early) : inFlight(inFlight), early(early) {}
        ~Short() override
        {
            // The flag is the last thing call() sets, so finding it false here means the function
            // was deleted before it had returned.
            if (!returned)
                ++*early;
        }
        void call() override
        {
            ++*inFlight;
            // Stretches each job so that the polling loop meets jobs in every stage.
            for (int i = 0; i < 1000; ++i)
                std::this_thread::yield();
            --*inFlight;
            returned = true;
        }
        std::atomic<int>* inFlight;
        std::atomic<int>* early;
        bool returned = false; // written by the job thread, read after the join
    };
    std::atomic<int> inFlight{0}, early{0};
    for (int i = 0; i < 16; ++i)
        jobs.createJob(new Short(&inFlight, &early))->start();
    int maximum = 0;
    // The loop ends through its own calls: each collection removes finished jobs until none is
    // left.
    while (jobs.getJobCount() > 0)
        maximum = std::max(maximum, jobs.collectFinishedJobs());
    EXPECT_LE(maximum, 16);
    EXPECT_EQ(early, 0);
    EXPECT_EQ(inFlight, 0);
}

TEST_F(Jobs, DestroyAllWaitsForLongJobsAndDeletesUnstartedOnes)
{
    struct Slow : VX::IFunction {
        explicit Slow(std::atomic<bool>* done) : done(done) {}
        void call() override
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            *done = true;
        }
        std::atomic<bool>* done;
    };
    std::atomic<bool> slowDone{false};
    std::atomic<bool> never{false};
    std::atomic<int> deleted{0};
    jobs.createJob(new Slow(&slowDone))->start();
    // The gate never opens, so destroyAllJobs must delete this function without running it; a call
    // would spin forever.
    jobs.createJob(new Gated(&never, &deleted)); // never started
    jobs.destroyAllJobs();
    EXPECT_TRUE(slowDone);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(jobs.getJobCount(), 0u);
}

struct Target {
    void work(int v) { value = v; }
    std::atomic<int> value{0};
};

TEST_F(Jobs, RunsTheBoundCallOnItsOwnThread)
{
    Target target;
    VX::Job* job = jobs.createJob(new VX::Function1<int, Target>(&target, &Target::work, 42));
    job->start();
    // join() returns only after the function has ended, so the checks below need no waiting loop.
    EXPECT_EQ(job->join(), 0);
    EXPECT_EQ(target.value, 42);
    EXPECT_TRUE(job->isDone());
    EXPECT_EQ(jobs.collectFinishedJobs(), 0); // already joined: deleted without a second wait
    EXPECT_EQ(jobs.getJobCount(), 0u);
}

TEST_F(Jobs, JobThreadsAreNotPinnedWithTheMainThread)
{
    // Taken before the pinning. On Linux a new thread inherits the affinity of its creator, so a
    // job thread has to be given the wider mask back explicitly.
    cpu_set_t before;
    pthread_getaffinity_np(pthread_self(), sizeof before, &before);
    VX::TimerManager timers; // pins this thread to the first processor
    struct Probe : VX::IFunction {
        void call() override { pthread_getaffinity_np(pthread_self(), sizeof seen, &seen); }
        cpu_set_t seen;
    };
    auto* probe = new Probe;
    VX::Job* job = jobs.createJob(probe);
    job->start();
    job->join();
    EXPECT_TRUE(CPU_EQUAL(&probe->seen, &before));
}

TEST_F(Jobs, JobThreadsHaveAnAlternateSignalStackForCrashReports)
{
    struct Probe : VX::IFunction {
        // With a null first argument sigaltstack only reports the current setting. The setting
        // belongs to each thread, so it has to be queried from inside the job.
        void call() override { sigaltstack(nullptr, &seen); }
        stack_t seen{};
    };
    auto* probe = new Probe;
    VX::Job* job = jobs.createJob(probe);
    job->start();
    job->join();
    EXPECT_EQ(probe->seen.ss_flags & SS_DISABLE, 0);
    EXPECT_GT(probe->seen.ss_size, 0u);
}

TEST(JobManager, DestructorEndsEveryJob)
{
    std::atomic<bool> gate{false};
    auto* jobs = new VX::JobManager;
    auto* f = new Gated(&gate);
    VX::JobManager::getSingleton()->createJob(f)->start();
    // Deleting the manager blocks this thread until the job ends, so another thread has to open
    // the gate.
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate = true;
    });
    delete jobs;
    opener.join();
    EXPECT_EQ(VX::JobManager::getSingletonPtr(), nullptr);
}

} // namespace
