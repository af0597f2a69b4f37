#pragma once
// Small builders for particle tests: flat and ramp curves, and an emitter set up to give birth at
// once with long-lived particles.
#include "particles/particle_emitter.h"
#include "particles/timed_value_interval.h"

#include <cmath>
#include <initializer_list>
#include <utility>

namespace VX::test {

inline TimedValueInterval<float> curveOf(std::initializer_list<std::pair<int, float>> keys)
{
    TimedValueInterval<float> curve;
    curve.mLinesCount = 1;
    for (auto [time, value] : keys)
        curve.addKey(0, time, value);
    return curve;
}

inline TimedValueInterval<float> flat(float value) { return curveOf({{0, value}, {100, value}}); }

// Births at `rate` per second, particles living `life` seconds, looped over a long clock.
template <class E = ParticleEmitter>
void setUpEmitter(E& e, int pool, float rate, float life)
{
    e.mMaxParticlesCount = pool;
    e.mEmitRate = flat(rate);
    e.mInitialLifeTime = flat(life);
    e.mEmitterLifeTime = 100.0f;
    e.mLooped = true;
}

inline bool finite(const Vector2<float>& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

} // namespace VX::test
