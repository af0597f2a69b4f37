#pragma once
// Small operating-system services: sleeping. Thread-safe.
#include <cstdint>
#include <string>


namespace VX {

// Sleeps the calling thread; 0 yields the processor.
void sleepMilliseconds(int ms);

} // namespace VX
