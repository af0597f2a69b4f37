#pragma once
// Random draws of the particle code, all through the engine's 15-bit generator (VX::rand15), so a
// seeded thread replays an effect exactly. The order of draws is part of each algorithm: every
// helper draws exactly once, also when its bounds are equal.
#include "core/random.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace VX::particles {

// r in 0..1 with both ends reachable.
inline double unitDraw() { return double(rand15()) / 32767.0; }

// a + rand x (b - a) / 32767.
inline float rangeDraw(float a, float b) { return a + float(rand15()) * (b - a) / 32767.0f; }

// Truncation toward zero into an int32 that never overflows: not-a-number gives 0 and values past
// the int32 range stop at its ends (a percent of a tiny life time can be huge).
inline int32_t truncToInt(float v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483520.0f)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

} // namespace VX::particles
