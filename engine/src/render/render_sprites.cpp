/*
 * Wraps sprite creation, destruction and drawing in free functions that accept a null sprite, so
 * callers need not check whether creation succeeded. Setters only change the sprite; the draw
 * functions then rebuild its vertices and submit it.
 */
#include "render/render_sprites.h"

#include "core/rect.h"
#include "render/render_data.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"

namespace VX::renderSprites {

Sprite* createOver(Texture* texture)
{
    Sprite* sprite = SpriteManager<Sprite>::getSingleton()->createSpriteFromTexture(texture);
    if (sprite && texture) sprite->setSrcRectNormalized(Rect(0.0f, 0.0f, 1.0f, 1.0f));
    return sprite;
}

void destroy(Sprite* sprite)
{
    if (!sprite) return;
    // The pointer lookup lets a sprite be destroyed after the manager has gone; the call then does
    // nothing.
    if (SpriteManager<Sprite>* sprites = SpriteManager<Sprite>::getSingletonPtr()) sprites->destroySprite(sprite);
}

void setSize(Sprite* sprite, const Vector2<float>& size)
{
    if (sprite) sprite->setSize(size);
}

void setColor(Sprite* sprite, const Color& color)
{
    if (sprite) sprite->setColor(color);
}

void setAddressMode(Sprite* sprite, int32_t mode)
{
    if (sprite && sprite->getRenderData()) sprite->getRenderData()->mAddressMode = mode;
}

void draw(Sprite* sprite, const Vector2<float>& position)
{
    if (!sprite) return;
    sprite->setPosition(position);
    draw(sprite);
}

void draw(Sprite* sprite)
{
    if (!sprite) return;
    // Vertices must be updated before submission, or the quad would miss position and size changes
    // made since the last draw.
    sprite->updateVertices();
    sprite->draw();
}

Texture* textureOf(const Sprite* sprite) { return sprite ? sprite->getTexture() : nullptr; }

} // namespace VX::renderSprites
