#pragma once
// A stopwatch any object can embed. Elapsed seconds = (counter now - mStartCounter) / mFrequency.
// Not synchronised: one thread at a time.
#include <cstdint>

namespace VX {

class VTimer {
public:
    VTimer();
    virtual ~VTimer() = default;

    // Reads the frequency and the counter again; the start becomes now.
    void reset();
    float getElapsedSeconds() const;

    int64_t mStartCounter = 0;
    int64_t mFrequency = 0;
    int64_t mCurrentCounter = 0;
    bool mFlag = false;
};

} // namespace VX
