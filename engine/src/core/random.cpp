#include "core/random.h"

#include <algorithm>

namespace VX {
namespace {
thread_local uint32_t holdrand = 1;
thread_local uint32_t looksHoldrand = 1;

int step(uint32_t& state)
{
    state = state * 214013u + 2531011u;
    return int((state >> 16) & 0x7FFF);
}
} // namespace

int rand15() { return step(holdrand); }

int looksRand15() { return step(looksHoldrand); }

void seedRand15(uint32_t seed)
{
    holdrand = seed;
    looksHoldrand = seed;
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
