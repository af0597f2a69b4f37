/*
 * Joins the monotonic clock's seconds and nanoseconds into one count: 2 s and 5 ns give
 * 2000000005.
 */
#include "core/clock.h"

#include <time.h>

namespace VX {

int64_t readPerformanceCounter()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int64_t performanceFrequency() { return 1000000000; }

} // namespace VX
