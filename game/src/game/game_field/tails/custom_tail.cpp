/*
 * Makes a parameter set from its type name and gives the ribbons their shared helpers for random
 * ranges and for sprites, which do without a sprite manager when there is none.
 */
#include "game/game_field/tails/custom_tail.h"

#include "core/random.h"
#include "game/game_field/tails/sin_wave_ribbon.h"
#include "game/game_field/tails/tail_support.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"

ICustomTailParametres* ICustomTailParametres::create(const std::string& className)
{
    if (className == "ICustomTail")
        return new ICustomTailParametres();
    if (className == "SinWaveRibbon")
        return new SinWaveRibbonParametres();
    return nullptr;
}

namespace tail_support {

float randomBetween(float a, float b)
{
    // Written so that an equal, reversed or NaN range gives a without drawing a number, which
    // leaves the random stream where it was.
    if (!(b > a))
        return a;
    return a + (b - a) * (static_cast<float>(VX::rand15()) / 32767.0f);
}

VX::Sprite* createSprite(const std::string& file, const std::string& table)
{
    auto* sprites = VX::SpriteManager<VX::Sprite>::getSingletonPtr();
    return sprites ? sprites->createSprite(file, table, "default") : nullptr;
}

void destroySprite(VX::Sprite* sprite)
{
    if (!sprite)
        return;
    if (auto* sprites = VX::SpriteManager<VX::Sprite>::getSingletonPtr())
        sprites->destroySprite(sprite);
}

} // namespace tail_support
