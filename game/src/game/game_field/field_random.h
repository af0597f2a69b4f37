#pragma once
// Where the field's random choices get their seed. Every draw goes through VX::rand15 (per
// thread). The field reseeds it at fixed points (each chip creation, the level-start recolouring)
// from the performance counter, so two plays differ; a fixed seed makes a run reproducible: the
// generator is seeded once and those reseeds are skipped.
// Threads: the choice is process-wide; the generator it seeds is that of the calling thread.
#include <cstdint>
#include <optional>

namespace FieldRandom {

// A fixed seed: VX::seedRand15(seed) now, reseeds skipped from then on. std::nullopt returns to
// seeding from the performance counter.
void useFixedSeed(std::optional<std::uint32_t> seed);
bool hasFixedSeed();

// A reseed point of the field: the low 32 bits of the performance counter, unless a fixed seed
// is in force.
void reseed();

} // namespace FieldRandom
