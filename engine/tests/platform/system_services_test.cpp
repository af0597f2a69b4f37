/*
 * Times a 2 ms sleep on the monotonic clock, which wall-clock changes cannot shift, and demands at
 * least 2000000 ns.
 */
#include "platform/system_services.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <time.h>

namespace {

TEST(SystemServices, SleepWaitsAtLeastTheTime)
{
    timespec a{}, b{};
    clock_gettime(CLOCK_MONOTONIC, &a);
    VX::sleepMilliseconds(2);
    clock_gettime(CLOCK_MONOTONIC, &b);
    EXPECT_GE((b.tv_sec - a.tv_sec) * 1000000000L + (b.tv_nsec - a.tv_nsec), 2000000L);
}

} // namespace
