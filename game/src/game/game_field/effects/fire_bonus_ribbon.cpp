#include "game/game_field/effects/fire_bonus_ribbon.h"

#include "core/log_system.h"
#include "game/game_field/effects/combo_system.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"
#include "render/animation.h"
#include "render/ribbon_strip.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "sound_system/sound_manager.h"

namespace {

const char* const kSpriteFile = "GameField_chips_sprites";
const char* const kSpriteTable = "s_aa_test_ribbon_psd";

VX::ParticleFX* takeEffect(const char* name)
{
    auto* particles = VX::ParticleSystem::getSingletonPtr();
    VX::ParticleFX* effect = particles ? particles->createFX(name, false) : nullptr;
    if (effect)
        effect->mActive = false;
    return effect;
}

} // namespace

FireBonusRibbon::FireBonusRibbon(ComboSystem* owner) : mOwner(owner)
{
    if (auto* sprites = VX::SpriteManager<VX::Sprite>::getSingletonPtr())
    {
        mSprite = sprites->loadSprite(kSpriteFile, kSpriteTable, "default");
        if (!mSprite)
            VX::logMessage("WARNING: Can't load sprite '%s' - '%s' for FireBonusRibbon", kSpriteFile, kSpriteTable);
    }
    if (mSprite)
    {
        mSprite->setSize({mSprite->getSize().x, 20.0f});
        mRibbon = std::make_unique<VX::RibbonStrip>(mSprite, 0.1f, 25, VX::Vector2<float>());
        mHeadEffect = takeEffect("kometa_golova_fx");
        mArrivalEffect = takeEffect("combo_indicator_increase_fx");
    }

    mAnimation = std::make_unique<VX::Animation>();
    mAnimation->bindParameter("mv", &mMv, true);
    mAnimation->bindParameter("pos", &mHead);
    mAnimation->addFrame(0.0f);
    mAnimation->getKeyValue<float>("mv", 0) = 0.0f;
    mAnimation->getKeyValue<VX::Vector2<float>>("pos", 0) = {};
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

FireBonusRibbon::~FireBonusRibbon()
{
    mRibbon.reset();
    if (mSprite)
        if (auto* sprites = VX::SpriteManager<VX::Sprite>::getSingletonPtr())
            sprites->destroySprite(mSprite);
    if (auto* particles = VX::ParticleSystem::getSingletonPtr())
        for (VX::ParticleFX* effect : {mHeadEffect, mArrivalEffect})
            if (effect)
                particles->releaseFX(effect);
}

void FireBonusRibbon::start(VX::Vector2<float> point, float amount)
{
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
        if (mHeadEffect)
        {
            mHeadEffect->restart();
            mHeadEffect->mActive = true;
            mHeadEffect->setAlpha(1.0f);
        }
    }
    if (mHeadEffect)
        mHeadEffect->mPosition = mHead;

    if (mAnimation->isFinished() && !mDelivered)
    {
        mDelivered = true;
        if (mHeadEffect)
        {
            mHeadEffect->restart();
            mHeadEffect->mActive = false;
        }
        if (mArrivalEffect)
        {
            mArrivalEffect->restart();
            mArrivalEffect->mActive = true;
            mArrivalEffect->mPosition = mHead;
        }
        if (ProgressiveScene* progress = mOwner ? mOwner->mProgress.get() : nullptr)
            progress->mTargetValue += mFireAmount;
        if (auto* sounds = VX::SoundManager::getSingletonPtr())
            sounds->playSound("fire_increase_sound");
    }
}

bool FireBonusRibbon::isDone() const
{
    const bool gathered = !mRibbon || mRibbon->isCollapsed();
    const bool flown = !mAnimation->isPlaying() || mAnimation->isFinished();
    const bool playedOut = !mArrivalEffect || mArrivalEffect->isDead();
    return gathered && flown && playedOut;
}

void FireBonusRibbon::draw()
{
    if (mRibbon)
    {
        mSprite->setBlendMode(2);
        mRibbon->draw();
    }
    for (VX::ParticleFX* effect : {mHeadEffect, mArrivalEffect})
        if (effect && effect->mActive)
            effect->draw();
}

VX::Vector2<float> FireBonusRibbon::getHeadPosition() const { return mHead; }
