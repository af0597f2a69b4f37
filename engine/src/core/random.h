#pragma once
// The engine's one random generator, with the C runtime's 15-bit range 0..32767 that every formula
// of the game is written for: holdrand = holdrand * 214013 + 2531011, result (holdrand >> 16) & 0x7FFF.
// The state is per thread (seed 1 on each new thread), so threads never share or race on it.
#include <cstdint>

namespace VX {

inline constexpr int kRand15Max = 32767;

int rand15();
void seedRand15(uint32_t seed);

// minimum when maximum <= minimum (without drawing); else minimum + (maximum - minimum) * (rand15() / 32767).
float randomFloat(float minimum, float maximum);
// min(max(value, minimum), maximum): a minimum above the maximum yields the maximum.
float clampFloat(float value, float minimum, float maximum);

} // namespace VX

using VX::clampFloat;
using VX::randomFloat;
