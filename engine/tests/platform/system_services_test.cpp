#include "platform/system_services.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(SystemServices, CounterIsMonotonicNanoseconds)
{
    const auto a = VX::readPerformanceCounter();
    VX::sleepMilliseconds(2);
    const auto b = VX::readPerformanceCounter();
    EXPECT_GE(b - a, 2 * VX::kPerformanceFrequency / 1000);
}

TEST(SystemServices, ExecutableFolderIsAFolder)
{
    const std::string dir = VX::executableFolder();
    ASSERT_FALSE(dir.empty());
    EXPECT_NE(dir.back(), '/');
    struct stat st{};
    ASSERT_EQ(stat(dir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST(SystemServices, PinningRunsOnTheFirstProcessorAndRestores)
{
    cpu_set_t before;
    ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof(before), &before), 0);
    const auto saved = VX::pinThreadToFirstProcessor();
    cpu_set_t now;
    pthread_getaffinity_np(pthread_self(), sizeof(now), &now);
    if (CPU_ISSET(0, &before)) {
        EXPECT_EQ(CPU_COUNT(&now), 1);
        EXPECT_TRUE(CPU_ISSET(0, &now));
    } else {
        EXPECT_TRUE(CPU_EQUAL(&now, &before)) << "a refused pin changes nothing";
    }
    VX::restoreThreadAffinity(saved);
    pthread_getaffinity_np(pthread_self(), sizeof(now), &now);
    EXPECT_TRUE(CPU_EQUAL(&now, &before));
}

} // namespace
