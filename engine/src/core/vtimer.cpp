/*
 * Stopwatch over the performance counter; construction runs reset, so time counts from creation
 * until reset is called again.
 */
#include "core/vtimer.h"

#include "core/clock.h"

namespace VX {

VTimer::VTimer() { reset(); }

void VTimer::reset()
{
    mFrequency = performanceFrequency();
    mStartCounter = readPerformanceCounter();
    mCurrentCounter = mStartCounter;
}

float VTimer::getElapsedSeconds() const
{
    return float(double(readPerformanceCounter() - mStartCounter) / double(mFrequency));
}

} // namespace VX
