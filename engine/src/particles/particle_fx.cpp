#include "particles/particle_fx.h"

#include "particles/particle_emitter.h"
#include "render/animation.h"

#include <algorithm>

namespace VX {

ParticleFX::ParticleFX() = default;

ParticleFX::~ParticleFX()
{
    for (ParticleEmitter* emitter : mParticleEmitters)
        delete emitter;
    delete mAnimation;
}

void ParticleFX::init()
{
    loadAnimation();
    for (ParticleEmitter* emitter : mParticleEmitters) {
        emitter->setOwner(this);
        emitter->init();
    }
}

void ParticleFX::loadAnimation()
{
    delete mAnimation;
    mAnimation = nullptr;
}

void ParticleFX::update(float dt)
{
    if (!mActive)
        dt = 0.0f;
    if (mAnimation) {
        mAnimation->mLooped = mLoopedAnimation;
        mAnimation->update(dt);
    }
    for (ParticleEmitter* emitter : mParticleEmitters)
        emitter->update(dt);
    if (mAnimation)
        mFinished = mAnimation->isFinished();
}

bool ParticleFX::isDead() const
{
    if (mFinished)
        return true;
    return std::all_of(mParticleEmitters.begin(), mParticleEmitters.end(),
                       [](const ParticleEmitter* e) { return e->isDead(); });
}

void ParticleFX::restart()
{
    if (mAnimation)
        mAnimation->mTime = 0.0f;
    for (ParticleEmitter* emitter : mParticleEmitters)
        emitter->restart();
    mActive = true;
}

void ParticleFX::draw() {}

void ParticleFX::setEmitCoef(float coefficient)
{
    for (ParticleEmitter* emitter : mParticleEmitters)
        emitter->setEmitCoef(coefficient);
}

void ParticleFX::setAlpha(float alpha)
{
    for (ParticleEmitter* emitter : mParticleEmitters)
        emitter->setAlpha(alpha);
}

} // namespace VX
