/*
 * Flies one comet from a destroyed chip to the indicator and adds its fire to the owner's progress
 * on arrival. One animation, built in the constructor, drives the flight by writing mMv and mHead;
 * start only replaces its first two positions, so a comet can be used again. update then moves the
 * ribbon and the effects along with mHead. The owner may start it again once isDone is true.
 */
#include "game/game_field/effects/fire_bonus_ribbon.h"

#include "game/game_field/effects/combo_system.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "particles/particle_fx.h"
#include "render/animation.h"
#include "render/ribbon_strip.h"
#include "render/sprite.h"

FireBonusRibbon::FireBonusRibbon(ComboSystem* owner)
    : FireTrail("s_aa_test_ribbon_psd", 20.0f, 0.1f, "WARNING: Can't load sprite '%s' - '%s' for FireBonusRibbon"),
      mOwner(owner)
{
    if (mSprite)
        mArrivalEffect = fire_effects::takeEffect("combo_indicator_increase_fx");

    mAnimation = std::make_unique<VX::Animation>();
    // The animation writes straight into these members, so the comet must keep its address;
    // ComboSystem holds each one by pointer.
    mAnimation->bindParameter("mv", &mMv, true);
    mAnimation->bindParameter("pos", &mHead);
    mAnimation->addFrame(0.0f);
    mAnimation->getKeyValue<float>("mv", 0) = 0.0f;
    mAnimation->getKeyValue<VX::Vector2<float>>("pos", 0) = {};
    // Frame 1 keeps the start position while mv rises from 0 to 1, so the head waits at the chip
    // first. Frames 2 to 5 then take kWayPoints[0] to [3].
    for (unsigned frame = 1; frame <= 5; ++frame)
    {
        mAnimation->addFrame(0.08f);
        mAnimation->getKeyValue<float>("mv", frame) = 1.0f;
        mAnimation->getKeyValue<VX::Vector2<float>>("pos", frame) = frame == 1 ? VX::Vector2<float>() : kWayPoints[frame - 2];
    }
    mAnimation->mLooped = false;
    mAnimation->mPlaying = false;
    mAnimation->enableSmoothing();
}

FireBonusRibbon::~FireBonusRibbon() { fire_effects::giveBack(mArrivalEffect); }

void FireBonusRibbon::start(VX::Vector2<float> point, float amount)
{
    // Both frames need the point: with only frame 0 set, the head would drift towards the old
    // start during the wait.
    mAnimation->getKeyValue<VX::Vector2<float>>("pos", 0) = point;
    mAnimation->getKeyValue<VX::Vector2<float>>("pos", 1) = point;
    mAnimation->mTime = 0.0f;
    mAnimation->mPlaying = true;
    mMv = 0.0f;
    mHead = point;
    for (VX::ParticleFX* effect : {mHeadEffect, mArrivalEffect})
        if (effect)
            effect->mActive = false;
    if (mRibbon)
        mRibbon->reset(point);
    mFireAmount = amount;
    mDelivered = false;
}

void FireBonusRibbon::update(float dt, float alpha)
{
    // Kept from before the animation step, so that the rise of mMv past 0.5 is noticed in just one
    // update.
    const float mvBefore = mMv;
    mAnimation->update(dt);
    for (VX::ParticleFX* effect : {mHeadEffect, mArrivalEffect})
        if (effect)
        {
            effect->setAlpha(alpha);
            effect->update(dt);
        }
    if (mRibbon)
    {
        mSprite->setColor(VX::Color(1.0f, 1.0f, 1.0f, alpha));
        mRibbon->mHead = mHead;
        mRibbon->update(dt);
    }

    // Leaving the chip: the trail starts here.
    if (mvBefore < 0.5f && mMv > 0.5f)
    {
        if (mRibbon)
            mRibbon->reset(mHead);
        fire_effects::rewindAndStart(mHeadEffect);
        if (mHeadEffect)
            mHeadEffect->setAlpha(1.0f);
    }
    if (mHeadEffect)
        mHeadEffect->mPosition = mHead;

    // mDelivered makes sure the fire is added once, although the finished comet is updated until
    // its trail and effect have ended. ComboSystem::capture reads the same flag.
    if (mAnimation->isFinished() && !mDelivered)
    {
        mDelivered = true;
        fire_effects::switchOff(mHeadEffect);
        fire_effects::rewindAndStart(mArrivalEffect);
        if (mArrivalEffect)
            mArrivalEffect->mPosition = mHead;
        if (ProgressiveScene* progress = mOwner ? mOwner->mProgress.get() : nullptr)
            progress->mTargetValue += mFireAmount;
        fire_effects::playSound("fire_increase_sound");
    }
}

bool FireBonusRibbon::isDone() const
{
    // A missing ribbon or arrival effect counts as ended; otherwise the comet would never return
    // to the free list.
    const bool gathered = !mRibbon || mRibbon->isCollapsed();
    const bool flown = !mAnimation->isPlaying() || mAnimation->isFinished();
    const bool playedOut = !mArrivalEffect || mArrivalEffect->isDead();
    return gathered && flown && playedOut;
}

void FireBonusRibbon::draw()
{
    drawRibbon(1);
    for (VX::ParticleFX* effect : {mHeadEffect, mArrivalEffect})
        if (effect && effect->mActive)
            effect->draw();
}

VX::Vector2<float> FireBonusRibbon::getHeadPosition() const { return mHead; }
