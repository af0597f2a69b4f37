#pragma once
// Small operating-system services: the monotonic counter, sleeping, the executable's folder and
// the processor set of a thread. Thread-safe unless stated.
#include <cstdint>
#include <string>

#include <sched.h>

namespace VX {

// A monotonic counter in nanoseconds; only differences divided by the frequency mean anything.
std::int64_t readPerformanceCounter();
inline constexpr std::int64_t kPerformanceFrequency = 1000000000;

// Sleeps the calling thread; 0 yields the processor.
void sleepMilliseconds(int ms);

// The folder holding the running executable, without a trailing "/"; empty when it cannot be read.
std::string executableFolder();

// The processor set of the calling thread, saved so that it can be put back.
struct SavedAffinity
{
    cpu_set_t set{};
    bool valid = false;
};

// Runs the calling thread on the first processor only; returns the set it had. A refused call
// changes nothing and is not an error (a restricted processor set may not hold processor 0).
SavedAffinity pinThreadToFirstProcessor();
// Gives the calling thread back a saved set; an invalid save or a refused call changes nothing.
void restoreThreadAffinity(const SavedAffinity& saved);

} // namespace VX
