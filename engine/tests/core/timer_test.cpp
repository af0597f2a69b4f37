#include "core/benchmarker.h"
#include "core/clock.h"
#include "core/timer_manager.h"
#include "core/vtimer.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <chrono>
#include <thread>

namespace {

cpu_set_t currentAffinity()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    pthread_getaffinity_np(pthread_self(), sizeof set, &set);
    return set;
}

int firstProcessor(const cpu_set_t& set)
{
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set))
            return cpu;
    return -1;
}

TEST(TimerManager, PinsToTheFirstProcessorAndRestoresTheEarlierMask)
{
    const cpu_set_t before = currentAffinity();
    {
        VX::TimerManager timers;
        const cpu_set_t pinned = currentAffinity();
        EXPECT_EQ(CPU_COUNT(&pinned), 1);
        EXPECT_TRUE(CPU_ISSET(firstProcessor(before), &pinned));
        // A thread started now inherits the pin until it unpins itself (job threads do).
        cpu_set_t inherited, unpinned;
        std::thread t([&] {
            inherited = currentAffinity();
            VX::unpinCurrentThread();
            unpinned = currentAffinity();
        });
        t.join();
        EXPECT_TRUE(CPU_EQUAL(&inherited, &pinned));
        EXPECT_TRUE(CPU_EQUAL(&unpinned, &before));
    }
    const cpu_set_t after = currentAffinity();
    EXPECT_TRUE(CPU_EQUAL(&after, &before));
}

// A program given only some processors (taskset, a share of a CI machine) keeps to them: the pin
// is the first processor it was given, not processor 0.
TEST(TimerManager, PinsWithinTheProcessorsTheThreadWasGiven)
{
    const cpu_set_t all = currentAffinity();
    if (CPU_COUNT(&all) < 2)
        GTEST_SKIP() << "one processor: no narrower set to give";
    // Every processor but the first: processor 0 is never in it.
    cpu_set_t given = all;
    CPU_CLR(firstProcessor(all), &given);
    cpu_set_t pinned, after;
    std::thread t([&] {
        pthread_setaffinity_np(pthread_self(), sizeof given, &given);
        {
            VX::TimerManager timers;
            pinned = currentAffinity();
        }
        after = currentAffinity();
    });
    t.join();
    EXPECT_EQ(CPU_COUNT(&pinned), 1);
    EXPECT_TRUE(CPU_ISSET(firstProcessor(given), &pinned)) << "pinned to processor " << firstProcessor(pinned);
    EXPECT_TRUE(CPU_EQUAL(&after, &given));
}

TEST(TimerManager, AnUnpinnedScopeLetsTheThreadsStartedInItRunEverywhere)
{
    const cpu_set_t before = currentAffinity();
    {
        // Without a pin the scope changes nothing.
        const VX::UnpinnedScope unpinned;
        const cpu_set_t inside = currentAffinity();
        EXPECT_TRUE(CPU_EQUAL(&inside, &before));
    }
    VX::TimerManager timers;
    const cpu_set_t pinned = currentAffinity();
    cpu_set_t inherited;
    {
        const VX::UnpinnedScope unpinned;
        const cpu_set_t inside = currentAffinity();
        EXPECT_TRUE(CPU_EQUAL(&inside, &before));
        // As a library's thread starts inside a call, without unpinning itself.
        std::thread t([&] { inherited = currentAffinity(); });
        t.join();
    }
    EXPECT_TRUE(CPU_EQUAL(&inherited, &before));
    const cpu_set_t after = currentAffinity();
    EXPECT_TRUE(CPU_EQUAL(&after, &pinned)) << "the scope's end brings the pin back";
}

TEST(TimerManager, FrameTimeIsTheUncappedCounterDifference)
{
    VX::TimerManager timers;
    EXPECT_EQ(timers.getFrameTime(), 0.0f);
    EXPECT_EQ(timers.getPreviousCounter(), timers.getStartCounter());
    const int64_t f = timers.getFrequency();
    ASSERT_GT(f, 0);

    const int64_t t0 = timers.getStartCounter();
    // The first tick covers everything since construction, and a long pause is reported whole.
    EXPECT_FLOAT_EQ(timers.tick(t0 + f * 5 / 2), 2.5f);
    EXPECT_FLOAT_EQ(timers.getFrameTime(), 2.5f);
    EXPECT_FLOAT_EQ(timers.tick(t0 + f * 5 / 2 + f / 60), 1.0f / 60.0f);
    EXPECT_EQ(timers.getPreviousCounter(), t0 + f * 5 / 2 + f / 60);
}

TEST(TimerManager, RealTicksMoveForward)
{
    const auto before = std::chrono::steady_clock::now();
    VX::TimerManager timers;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const float first = timers.tick();
    // A busy machine may stretch the sleep: the tick is bounded by the time that really passed.
    const float passed = std::chrono::duration<float>(std::chrono::steady_clock::now() - before).count();
    EXPECT_GE(first, 0.019f);
    EXPECT_LE(first, passed + 0.001f);
    EXPECT_GE(timers.tick(), 0.0f);
}

TEST(TimerManager, FrameTimeReadFromAnotherThread)
{
    VX::TimerManager timers;
    std::thread reader([&] {
        for (int i = 0; i < 1000; ++i)
            EXPECT_GE(VX::TimerManager::getSingleton()->getFrameTime(), 0.0f);
    });
    for (int i = 0; i < 1000; ++i)
        timers.tick();
    reader.join();
}

TEST(VTimer, MeasuresFromItsStartAndResets)
{
    VX::VTimer timer;
    EXPECT_EQ(timer.mCurrentCounter, timer.mStartCounter);
    EXPECT_EQ(timer.mFrequency, VX::performanceFrequency());
    EXPECT_FALSE(timer.mFlag);
    timer.mStartCounter -= timer.mFrequency * 3; // as if started three seconds ago
    EXPECT_GE(timer.getElapsedSeconds(), 3.0f);
    EXPECT_LT(timer.getElapsedSeconds(), 4.0f);
    timer.reset();
    EXPECT_LT(timer.getElapsedSeconds(), 1.0f);
}

TEST(Benchmarker, StartsDisabledWithEmptyProbes)
{
    VX::Benchmarker bench;
    EXPECT_EQ(VX::Benchmarker::getSingleton()->mDisabled, 1);
    for (const auto& probe : bench.mProbes) {
        EXPECT_FALSE(probe.hasValue);
        EXPECT_EQ(probe.next, nullptr);
        EXPECT_GT(probe.timer.mFrequency, 0);
    }
}

} // namespace
