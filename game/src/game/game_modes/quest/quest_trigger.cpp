/*
 * Runs a quest trigger from its firing to its after hook. fire() or, for a timed trigger, the
 * first active update() runs the before hook; update() then counts mTimer up to mDelay, runs the
 * after hook, hands over to the action's layer and switches the trigger off. mFired and mTimer
 * carry the state between frames, and each change of active state also restarts the particle
 * effect.
 */
#include "game/game_modes/quest/quest_trigger.h"

#include "game/game_modes/quest/game_lua_state.h"
#include "game/game_modes/quest/quest_action.h"
#include "game/game_modes/quest/quest_properties.h"
#include "particles/particle_emitter.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"
#include "render/animation.h"

#include <string>

QuestTrigger::~QuestTrigger()
{
    if (auto* particles = VX::ParticleSystem::getSingletonPtr(); particles && mEffect)
        particles->releaseFX(mEffect);
}

void QuestTrigger::setActive(bool active)
{
    restartEffect(active);
    mActive = active;
    if (active || !mLevel)
        return;
    // mActive is already false here, and the others are switched on, which returns above, so two
    // triggers that name each other cannot recurse.
    for (const auto& other : mLevel->mTriggers)
        if (other.get() != this && other->mId == mRelativeTriggerId && !other->mActive)
            other->setActive(true);
}

void QuestTrigger::update(float dt)
{
    if (mEffect)
        mEffect->update(dt);
    if (!mActive)
        return;
    // With a delay of 0 both hooks run in the same update. The after hook runs before the
    // switch-off, so a script that switches this trigger on inside it is overruled.
    if (mItemSlotId == kTimed) {
        if (!mFired)
            runHook("beforeDelay_");
        mTimer += dt;
        if (mTimer >= mDelay) {
            mTimer = 0.0f;
            runHook("afterDelay_");
            activateViewExtension();
            setActive(false);
        }
        // Switched on again later, it does not run its before hook again.
        mFired = true;
        return;
    }
    if (!mFired)
        return;
    mTimer += dt;
    if (mTimer >= mDelay) {
        mTimer = 0.0f;
        mFired = false;
        // Unlike the timed case, the trigger goes off before its after hook, so what the script
        // switches there stands.
        setActive(false);
        runHook("afterDelay_");
        activateViewExtension();
    }
}

void QuestTrigger::fire(bool holding)
{
    if (mItemSlotId == kClick) {
        stopEmitting();
        mFired = true;
        runHook("beforeDelay_");
    } else if (mItemSlotId == kItem && holding) {
        stopEmitting();
        if (mAction)
            mAction->useItem();
        mFired = true;
        runHook("beforeDelay_");
    }
}

void QuestTrigger::reset()
{
    restartEffect(mInitialActive);
    mTimer = 0.0f;
    // Set directly and not through setActive(), which would switch on the related trigger.
    mActive = mInitialActive;
    mFired = false;
}

void QuestTrigger::initZone()
{
    const VX::Vector2<float> centre(mZoneX, mZoneY);
    mZone.set(centre, mZoneWidth, mZoneHeight);
    mZone.rotate(mZoneAngle, centre);
}

void QuestTrigger::runHook(const char* stem)
{
    // Episode 0, level 1, trigger 3 with the stem "beforeDelay_" calls "beforeDelay_0_1_3".
    if (mScripts)
        mScripts->callFunction(stem + std::to_string(mEpisode) + "_" + std::to_string(mLevelNumber) + "_" +
                               std::to_string(mId));
}

void QuestTrigger::createEffect()
{
    auto* particles = VX::ParticleSystem::getSingletonPtr();
    if (mEffect || mParticleName.empty() || !particles)
        return;
    mEffect = particles->createFX(mParticleName, false);
    if (!mEffect)
        return;
    mEffect->mActive = false;
    mEffect->setEmitCoef(1.0f);
    mEffect->mPosition = VX::Vector2<float>(mZoneX, mZoneY);
}

void QuestTrigger::restartEffect(bool shown)
{
    if (!mEffect)
        return;
    if (mEffect->mAnimation)
        mEffect->mAnimation->mTime = 0.0f;
    for (VX::ParticleEmitter* emitter : mEffect->mParticleEmitters) {
        emitter->restart();
        emitter->setEmitCoef(1.0f);
    }
    mEffect->mActive = shown;
}

void QuestTrigger::stopEmitting()
{
    if (mEffect)
        mEffect->setEmitCoef(0.0f);
}

void QuestTrigger::activateViewExtension()
{
    if (mAction)
        mAction->activateViewExtension(mId);
}

void QuestTrigger::draw()
{
    // The application has no debug display to outline the zones in.
    if (mEffect)
        mEffect->draw();
}
