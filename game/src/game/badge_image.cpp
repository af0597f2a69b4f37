/*
 * Makes a badge's sprite on demand from its script and table names.
 */
#include "game/badge_image.h"

#include "render/sprite_manager.h"

VX::Sprite* BadgeImage::createSprite() const
{
    if (empty())
        return nullptr;
    return VX::SpriteManager<VX::Sprite>::getSingleton()->createSprite(script, table, "default");
}
