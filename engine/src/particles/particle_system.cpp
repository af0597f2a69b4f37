/*
 * Effects move between three stores: descriptions kept by name for copying, a pool of effects
 * handed back, and an active list of those in callers' hands. A request tries the pool, then a
 * kept description, and reads the file only when both miss. Handing back takes an effect off the
 * active list before pooling or deleting it, so the two stores do not share an effect. Methods
 * here call one another with the mutex already held, which is why it has to be recursive.
 */
#include "particles/particle_system.h"

#include "core/log_system.h"
#include "core/object_factory.h"
#include "core/timer_manager.h"
#include "core/xml_iarchive.h"
#include "particles/particle_emitter_shapes.h"
#include "particles/particle_fx.h"
#include "particles/particle_motion_affectors.h"
#include "particles/particle_rotation_affectors.h"
#include "render/animation.h"

#include <algorithm>
#include <memory>

namespace VX {

ParticleSystem::ParticleSystem() { registerCreators(); }

ParticleSystem::~ParticleSystem()
{
    clearPool();
    clearPrototypes();
    destroyActive();
    ScopedLock lock(mMutex);
    mGroups.clear();
}

void ParticleSystem::registerCreators()
{
    ObjectFactory* factory = ObjectFactory::getSingleton();
    factory->registerCreator<ParticlePointEmitter>("ParticlePointEmitter");
    factory->registerCreator<ParticleBoxEmitter>("ParticleBoxEmitter");
    factory->registerCreator<ParticleQuadEmitter>("ParticleQuadEmitter");
    factory->registerCreator<ParticleCircleEmitter>("ParticleCircleEmitter");
    factory->registerCreator<ParticleLinearMovementAffector>("ParticleLinearMovementAffector");
    factory->registerCreator<ParticleGraphicMoveAffector>("ParticleGraphicMoveAffector");
    factory->registerCreator<ParticleRotateAffector>("ParticleRotateAffector");
    factory->registerCreator<ParticleRotateSpriteAffector>("ParticleRotateSpriteAffector");
    factory->registerCreator<ParticleGravityAffector>("ParticleGravityAffector");
    factory->registerCreator<ParticleGravityPointAffector>("ParticleGravityPointAffector");
    factory->registerCreator<ParticleAutoRotateAffector>("ParticleAutoRotateAffector");
}

ParticleFX* ParticleSystem::createFX(const std::string& name, bool fatalIfMissing)
{
    {
        ScopedLock lock(mMutex);
        // The effect pooled earliest goes first.
        if (auto it = mPool.lower_bound(name); it != mPool.end() && it->first == name) {
            ParticleFX* effect = it->second;
            mPool.erase(it);
            effect->restart();
            // Back in the active list, so it is updated, pooled or deleted like any other.
            joinActive(effect);
            return effect;
        }
        // The copy is made under the lock, so clearPrototypes on another thread cannot delete the
        // prototype halfway through.
        if (auto it = mPrototypes.find(name); it != mPrototypes.end())
            return new ParticleFX(*it->second);
    }

    std::unique_ptr<ParticleFX> loaded(loadDescription(name, fatalIfMissing));
    if (!loaded)
        return nullptr;

    ScopedLock lock(mMutex);
    // Name and init come before the effect enters mPrototypes, so no other thread can find and
    // copy a half-prepared one.
    loaded->mName = name;
    loaded->init();
    ParticleFX* copy = new ParticleFX(*loaded);
    // When another thread stored this name first, the effect read here served only for this copy
    // and goes with the unique pointer.
    if (mPrototypes.emplace(name, loaded.get()).second)
        loaded.release();
    return copy;
}

ParticleFX* ParticleSystem::loadDescription(const std::string& name, bool fatalIfMissing)
{
    XmlIArchive archive("default", name, fatalIfMissing);
    if (!archive.isOpened())
        return nullptr;
    ParticleFX* effect = nullptr;
    archive >> makeNvp("ParticleFX", effect);
    return effect;
}

void ParticleSystem::releaseFX(ParticleFX* effect)
{
    ScopedLock lock(mMutex);
    if (!effect)
        return;
    // The pool is searched by address, because a multimap would take the same pointer twice and
    // createFX would then give one effect to two callers.
    for (const auto& [name, pooled] : mPool) {
        if (pooled == effect) {
            logMessage("WARNING: Particle effect \"%s\" handed back twice", effect->mName.c_str());
            return;
        }
    }
    if (auto it = std::find(mActive.begin(), mActive.end(), effect); it != mActive.end())
        mActive.erase(it);
    // The count is taken before adding: with poolLimit 2 and two pooled under this name, the third
    // is deleted; with 0 nothing is pooled.
    if (poolLimit >= 0 && static_cast<int64_t>(mPool.count(effect->mName)) >= poolLimit) {
        delete effect;
        return;
    }
    // Handed out again, it draws from the thread's stream as a new one does.
    effect->mOwnRandom = false;
    mPool.emplace(effect->mName, effect);
}

void ParticleSystem::update()
{
    ScopedLock lock(mMutex);
    const TimerManager* timers = TimerManager::getSingletonPtr();
    // Without a timer manager the step is 0; a frame of 0.25 s is applied as 0.1 s.
    const float dt = cappedFrameTime(timers ? timers->getFrameTime() : 0.0f);
    // Runs ahead of the autoUpdate test, because updateGroups steps its effects itself when
    // autoUpdate is off.
    updateGroups(dt);
    if (!autoUpdate)
        return;
    // After an erase the next effect has moved into slot i, so i advances only when nothing was
    // removed.
    for (size_t i = 0; i < mActive.size();) {
        ParticleFX* effect = mActive[i];
        effect->update(dt);
        if (effect->mDestroyIfDead && effect->isDead()) {
            mActive.erase(mActive.begin() + static_cast<std::ptrdiff_t>(i));
            delete effect;
        } else {
            ++i;
        }
    }
}

void ParticleSystem::updateGroups(float dt)
{
    for (size_t i = 0; i < mGroups.size();) {
        ParticleFX* effect = mGroups[i].effect;
        // With autoUpdate set, the loop in update steps these effects from the active list;
        // stepping them here too would count the frame twice.
        if (!autoUpdate)
            effect->update(dt);
        if (effect->mAnimation && !effect->mAnimation->mLooped && effect->mAnimation->isFinished()) {
            for (ParticleEmitter* emitter : effect->mParticleEmitters)
                emitter->mLooped = false;
        }
        if (effect->isDead()) {
            // The animation is deleted and nulled first, so a pooled effect keeps no pointer to
            // it. The entry goes before releaseFX, which may delete the effect at once.
            delete effect->mAnimation;
            effect->mAnimation = nullptr;
            mGroups.erase(mGroups.begin() + static_cast<std::ptrdiff_t>(i));
            releaseFX(effect);
        } else {
            ++i;
        }
    }
}

void ParticleSystem::drawGroup(int32_t key, float alpha)
{
    ScopedLock lock(mMutex);
    for (const GroupEntry& entry : mGroups) {
        if (entry.key != key)
            continue;
        entry.effect->setAlpha(alpha);
        entry.effect->draw();
    }
}

void ParticleSystem::clearPool()
{
    ScopedLock lock(mMutex);
    for (auto& [name, effect] : mPool)
        delete effect;
    mPool.clear();
}

// After this, a createFX that finds nothing pooled reads the description file again.
void ParticleSystem::clearPrototypes()
{
    ScopedLock lock(mMutex);
    for (auto& [name, effect] : mPrototypes)
        delete effect;
    mPrototypes.clear();
}

void ParticleSystem::destroyActive()
{
    ScopedLock lock(mMutex);
    for (ParticleFX* effect : mActive)
        delete effect;
    mActive.clear();
}

void ParticleSystem::joinActive(ParticleFX* effect)
{
    ScopedLock lock(mMutex);
    // A second entry would make update step the effect twice per frame and destroyActive delete it
    // twice.
    if (std::find(mActive.begin(), mActive.end(), effect) == mActive.end())
        mActive.push_back(effect);
}

size_t ParticleSystem::getActiveCount() const
{
    ScopedLock lock(mMutex);
    return mActive.size();
}

size_t ParticleSystem::getPoolCount(const std::string& name) const
{
    ScopedLock lock(mMutex);
    return mPool.count(name);
}

bool ParticleSystem::isActive(const ParticleFX* effect) const
{
    ScopedLock lock(mMutex);
    return std::find(mActive.begin(), mActive.end(), effect) != mActive.end();
}

// The lock covers only the lookup: the system still owns the result, and clearPrototypes leaves
// the pointer dangling.
const ParticleFX* ParticleSystem::getPrototype(const std::string& name) const
{
    ScopedLock lock(mMutex);
    auto it = mPrototypes.find(name);
    return it == mPrototypes.end() ? nullptr : it->second;
}

} // namespace VX
