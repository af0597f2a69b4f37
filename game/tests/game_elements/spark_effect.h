#pragma once
// An effect whose particles are born at random places on a ring, for checks that a loaded effect
// shows the same particles: two effects alike by chance would need the same draws.
#include "particles/particle_emitter.h"
#include "particles/particle_fx.h"

#include <string>
#include <vector>

namespace element_test {

inline std::string sparkCurve(const char* name, float value)
{
    const std::string v = std::to_string(value);
    return std::string("<") + name + R"(><mValues sz="1"><e0 sz="2"><e0><time v="0"/><value v=")" + v +
           R"("/></e0><e1><time v="100"/><value v=")" + v + R"("/></e1></e0></mValues><mLinesCount v="1"/>)" +
           R"(<mMinValue v="0"/><mMaxValue v="100"/><mSingleLine v="false"/></)" + name + ">";
}

// Born at 30 a second on a ring of 40 px, each living 1 s, for 2 s.
inline const std::string kSparkEffect =
    R"(<root><ParticleFX class_name=""><mPosition x="0" y="0"/><mParticleEmitters sz="1">)"
    R"(<e0 class_name="ParticleCircleEmitter"><mRadius v="40"/><mMaxParticlesCount v="40"/>)" +
    sparkCurve("mEmitRate", 30.0f) + sparkCurve("mInitialLifeTime", 1.0f) +
    R"(<mEmitterLifeTime v="2"/><mLooped v="false"/></e0></mParticleEmitters>)"
    R"(<mDestroyIfDead v="false"/><mAnimationFilename v=""/><mLoopedAnimation v="false"/></ParticleFX></root>)";

// Where the live particles of an effect stand, in order.
inline std::vector<float> particlePlaces(const VX::ParticleFX& effect)
{
    std::vector<float> places;
    for (const VX::ParticleEmitter* emitter : effect.mParticleEmitters)
        for (const VX::Particle& particle : emitter->particles())
            if (!particle.dead) {
                places.push_back(particle.position.x);
                places.push_back(particle.position.y);
            }
    return places;
}

} // namespace element_test
