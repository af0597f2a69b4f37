#pragma once
// The engine's random generator, with the C runtime's 15-bit range 0..32767 that every formula
// of the game is written for: holdrand = holdrand * 214013 + 2531011, result (holdrand >> 16) & 0x7FFF.
// The state is per thread (seed 1 on each new thread), so threads never share or race on it.
//
// Two streams of that formula, each with its own state: rand15() for what decides a game (chips,
// placements, picks) and looksRand15() for what only shows (particles, ribbons, flicker, a shaking
// field). How much of the looks runs, which starts afresh when a saved game is loaded, never
// shifts the draws that decide the game. seedRand15 seeds both alike, so a seeded effect draws
// what it always drew.
#include <cstdint>

namespace VX {

inline constexpr int kRand15Max = 32767;

int rand15();
int looksRand15();
void seedRand15(uint32_t seed);

// minimum when maximum <= minimum (without drawing); else minimum + (maximum - minimum) * (rand15() / 32767).
float randomFloat(float minimum, float maximum);
// min(max(value, minimum), maximum): a minimum above the maximum yields the maximum.
float clampFloat(float value, float minimum, float maximum);

} // namespace VX

using VX::clampFloat;
using VX::randomFloat;
