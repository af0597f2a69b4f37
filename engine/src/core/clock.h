#pragma once
// The engine's high-resolution counter: a monotonic clock in nanoseconds. All time in the engine
// is measured as counter differences divided by the frequency.
#include <cstdint>

namespace VX {

int64_t readPerformanceCounter();
int64_t performanceFrequency(); // counts per second

} // namespace VX
