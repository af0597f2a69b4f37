/*
 * Gives affectors their emitter's pool and clock; before attach they get an empty per-thread list
 * and 0.
 */
#include "particles/particle_affector.h"

namespace VX {

std::vector<Particle>& ParticleAffector::particles() const
{
    static thread_local std::vector<Particle> none;
    return mEmitter ? mEmitter->particles() : none;
}

int32_t ParticleAffector::emitterTimePercent() const { return mEmitter ? mEmitter->emitterTimePercent() : 0; }

} // namespace VX
