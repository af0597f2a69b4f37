/*
 * A linear congruential generator whose state and draw counter are both per thread. Seeding,
 * exchanging and skipping touch only the state; rand15 alone moves the counter.
 */
#include "core/random.h"

#include <algorithm>

namespace VX {
namespace {
thread_local uint32_t holdrand = 1;
thread_local uint64_t draws = 0;
}

int rand15()
{
    holdrand = holdrand * 214013u + 2531011u;
    ++draws;
    // From state 1 the step gives 2745024, and shifting that right by 16 makes the first draw 41.
    return int((holdrand >> 16) & 0x7FFF);
}

void seedRand15(uint32_t seed) { holdrand = seed; }

uint32_t exchangeRand15State(uint32_t state)
{
    const uint32_t replaced = holdrand;
    holdrand = state;
    return replaced;
}

uint64_t rand15Draws() { return draws; }

void skipRand15(uint64_t count)
{
    for (; count > 0; --count)
        holdrand = holdrand * 214013u + 2531011u;
}

float randomFloat(float minimum, float maximum)
{
    if (maximum <= minimum)
        return minimum;
    return minimum + (maximum - minimum) * (float(rand15()) / 32767.0f);
}

float clampFloat(float value, float minimum, float maximum)
{
    return std::min(std::max(value, minimum), maximum);
}

} // namespace VX
