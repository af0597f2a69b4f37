/*
 * Stretches a render target's own sprite over the virtual screen, overwriting the sprite's
 * previous scale, position and size.
 */
#include "game/states/virtual_screen.h"

#include "render/render_target.h"
#include "render/sprite.h"

void drawTargetFullScreen(VX::RenderTarget* target)
{
    VX::Sprite* sprite = target->mSprite;
    sprite->setScaleXY(1.0f, 1.0f);
    sprite->setPositionXY(0.0f, 0.0f);
    sprite->setSize(virtualScreenSize());
    sprite->updateVertices();
    sprite->draw();
}
