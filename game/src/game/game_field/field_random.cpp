/*
 * One process-wide flag decides whether reseed() takes a new seed or leaves the calling thread's
 * sequence running.
 */
#include "game/game_field/field_random.h"

#include "core/clock.h"
#include "core/random.h"

#include <atomic>

namespace FieldRandom {
namespace {
std::atomic<bool> gFixed{false};
}

void useFixedSeed(std::optional<std::uint32_t> seed)
{
    // Clearing the fixed seed leaves the sequence as it is until the next reseed().
    gFixed = seed.has_value();
    if (seed)
        VX::seedRand15(*seed);
}

bool hasFixedSeed() { return gFixed; }

void reseed()
{
    if (!gFixed)
        VX::seedRand15(static_cast<std::uint32_t>(VX::readPerformanceCounter()));
}

} // namespace FieldRandom
