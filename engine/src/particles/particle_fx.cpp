/*
 * Runs one effect as a unit: it owns a list of emitters and an optional animation, and hands each
 * step, draw and restart on to the emitters in list order. After load, init has to run before the
 * first update, since it ties the emitters to the effect and loads the animation; a copy does this
 * itself. In update the animation goes first, so the emitters see the mPosition of the same step.
 */
#include "particles/particle_fx.h"

#include "core/object_factory.h"
#include "core/random.h"
#include "core/xml_iarchive.h"
#include "core/xml_oarchive.h"
#include "particles/particle_emitter.h"
#include "particles/particle_file_values.h"
#include "particles/particle_system.h"
#include "render/animation.h"

#include <algorithm>
#include <memory>

namespace VX {

ParticleFX::ParticleFX() = default;

// Members left out of this list keep their defaults, so a copy starts active, unfinished and on
// the thread's random stream, whatever the state of the source. The mAnimation pointer must not be
// copied, or two destructors would delete the same object.
ParticleFX::ParticleFX(const ParticleFX& other)
    : Serializable(),
      mPosition(other.mPosition),
      mDestroyIfDead(other.mDestroyIfDead),
      mAnimationFilename(other.mAnimationFilename),
      mLoopedAnimation(other.mLoopedAnimation),
      mName(other.mName)
{
    ObjectFactory* factory = ObjectFactory::getSingletonPtr();
    for (const ParticleEmitter* emitter : other.mParticleEmitters) {
        // Without a factory the copy is a plain ParticleEmitter, whatever class the source has.
        ParticleEmitter* copy = factory ? factory->createCopy<ParticleEmitter>(*emitter) : new ParticleEmitter(*emitter);
        if (!copy)
            continue;
        copy->setOwner(this);
        mParticleEmitters.push_back(copy);
    }
    loadAnimation();
    for (ParticleEmitter* emitter : mParticleEmitters) {
        emitter->setOwner(this);
        emitter->init();
    }
    // Comes last because the system can reach the effect from here on, so its emitters and
    // animation must be ready.
    if (ParticleSystem* system = ParticleSystem::getSingletonPtr())
        system->joinActive(this);
}

void ParticleFX::load(XmlIArchive& archive)
{
    // The old emitters go first, so a second load replaces them and does not leak them.
    for (ParticleEmitter* emitter : mParticleEmitters)
        delete emitter;
    mParticleEmitters.clear();
    archive >> makeNvp("mPosition", mPosition) >> makeNvp("mParticleEmitters", mParticleEmitters)
            >> makeNvp("mDestroyIfDead", mDestroyIfDead) >> makeNvp("mAnimationFilename", mAnimationFilename)
            >> makeNvp("mLoopedAnimation", mLoopedAnimation);
    particles::sanitize(mPosition);
}

void ParticleFX::save(XmlOArchive& archive)
{
    archive << makeNvp("mPosition", mPosition) << makeNvp("mParticleEmitters", mParticleEmitters)
            << makeNvp("mDestroyIfDead", mDestroyIfDead) << makeNvp("mAnimationFilename", mAnimationFilename)
            << makeNvp("mLoopedAnimation", mLoopedAnimation);
}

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
    // Cleared before the early return and the failed load below, so that neither leaves a pointer
    // to the deleted animation.
    mAnimation = nullptr;
    if (mAnimationFilename.empty())
        return;
    auto animation = std::make_unique<Animation>();
    // The animation drives the mPosition of this very object, which is why a copy loads its own.
    animation->bindParameter<Vector2<float>>("pos", &mPosition);
    // A script that does not load leaves the effect without an animation, silently.
    if (animation->loadFromLua("", mAnimationFilename, "default"))
        mAnimation = animation.release();
}

void ParticleFX::update(float dt)
{
    const ScopedRand15State own(mOwnRandom ? &mRandomState : nullptr);
    if (!mActive)
        dt = 0.0f;
    if (mAnimation) {
        // Passed on at each step, so a change of mLoopedAnimation counts from the next update.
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
    // A finished animation ends the effect even while particles are still alive.
    if (mFinished)
        return true;
    return std::all_of(mParticleEmitters.begin(), mParticleEmitters.end(),
                       [](const ParticleEmitter* e) { return e->isDead(); });
}

void ParticleFX::restart()
{
    // The private stream goes on from where it stood. For the same particles again, call
    // useOwnRandom with the old seed before restart.
    const ScopedRand15State own(mOwnRandom ? &mRandomState : nullptr);
    if (mAnimation)
        mAnimation->mTime = 0.0f;
    for (ParticleEmitter* emitter : mParticleEmitters)
        emitter->restart();
    mActive = true;
}

void ParticleFX::useOwnRandom(uint32_t seed)
{
    mOwnRandom = true;
    mRandomState = seed;
}

void ParticleFX::draw()
{
    for (ParticleEmitter* emitter : mParticleEmitters)
        emitter->draw(mPosition);
}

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
