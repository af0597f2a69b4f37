/*
 * Builds and releases the sprite, ribbon and particle head behind a flying fire piece, and wraps
 * the particle and sound singletons so that callers need no null checks. The constructor goes in
 * order of dependence: without a sprite there is neither ribbon nor head effect, and the pointers
 * left null tell drawing and destruction what to skip.
 */
#include "game/game_field/effects/fire_trail.h"

#include "core/log_system.h"
#include "particles/particle_fx.h"
#include "particles/particle_system.h"
#include "render/ribbon_strip.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "sound_system/sound_manager.h"

namespace fire_effects {

VX::ParticleFX* takeEffect(const char* name)
{
    auto* particles = VX::ParticleSystem::getSingletonPtr();
    VX::ParticleFX* effect = particles ? particles->createFX(name, false) : nullptr;
    if (effect)
        effect->mActive = false;
    return effect;
}

void giveBack(VX::ParticleFX* effect)
{
    if (!effect)
        return;
    // With the particle system already gone, the pointer is simply dropped.
    if (auto* particles = VX::ParticleSystem::getSingletonPtr())
        particles->releaseFX(effect);
}

void rewindAndStart(VX::ParticleFX* effect)
{
    if (!effect)
        return;
    effect->restart();
    effect->mActive = true;
}

void switchOff(VX::ParticleFX* effect)
{
    if (!effect)
        return;
    effect->restart();
    effect->mActive = false;
}

void playSound(const std::string& name)
{
    if (auto* sounds = VX::SoundManager::getSingletonPtr())
        sounds->playSound(name);
}

} // namespace fire_effects

namespace {

const char* const kSpriteFile = "GameField_chips_sprites";
constexpr int kRibbonPoints = 25;

} // namespace

FireTrail::FireTrail(const char* table, float height, float history, const char* missingSprite)
{
    if (auto* sprites = VX::SpriteManager<VX::Sprite>::getSingletonPtr())
    {
        mSprite = sprites->loadSprite(kSpriteFile, table, "default");
        if (!mSprite)
            VX::logMessage(missingSprite, kSpriteFile, table);
    }
    if (!mSprite)
        return;
    // Only the height is overridden; the width stays the sprite's own.
    mSprite->setSize({mSprite->getSize().x, height});
    mRibbon = std::make_unique<VX::RibbonStrip>(mSprite, history, kRibbonPoints, VX::Vector2<float>());
    mHeadEffect = fire_effects::takeEffect("kometa_golova_fx");
}

FireTrail::~FireTrail()
{
    // The ribbon draws with the sprite: it goes first.
    mRibbon.reset();
    if (mSprite)
        if (auto* sprites = VX::SpriteManager<VX::Sprite>::getSingletonPtr())
            sprites->destroySprite(mSprite);
    fire_effects::giveBack(mHeadEffect);
}

// A ribbon exists only where the sprite does, so testing the ribbon covers both. A count of zero
// draws nothing but still leaves the sprite in blend mode 2.
void FireTrail::drawRibbon(int times)
{
    if (!mRibbon)
        return;
    mSprite->setBlendMode(2);
    for (int i = 0; i < times; ++i)
        mRibbon->draw();
}
