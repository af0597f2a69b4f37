/*
 * Limits what a body draws to the shape of a mask. The scene version clips to a rectangle when the
 * renderer finds the mask to be just that, and otherwise passes on to the general version, which
 * goes through the stencil.
 */
#include "game/game_elements/core/stencil_mask.h"

#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_node.h"
#include "render/render_system.h"
#include "render/sprite_manager.h"

void drawThroughMask(AE::ISceneNode* mask, const std::function<void()>& body)
{
    // The stencil clear alone moves the whole scene into its texture and back.
    VX::RenderSystem* render = VX::RenderSystem::getSingletonPtr();
    VX::ClipRect rect{};
    // A null mask takes the stencil path below, where nothing is written and so nothing of the
    // body passes.
    if (render && mask && render->drawsOneRectangle([mask] { AE::drawScene(mask); }, rect)) {
        render->beginRectClip(rect);
        body();
        render->endRectClip();
        return;
    }
    drawThroughMask(
        [mask] {
            if (mask)
                AE::drawScene(mask);
        },
        body);
}

void drawThroughMask(const std::function<void()>& mask, const std::function<void()>& body)
{
    VX::RenderSystem* render = VX::RenderSystem::getSingletonPtr();
    if (!render)
    {
        body();
        return;
    }
    render->clearStencil();
    render->beginStencilWrite();
    mask();
    // Mask quads still queued must be drawn before the stencil state changes under them.
    render->flush();
    // Writing off, testing on: the body passes only where the mask was drawn.
    render->disableStencil();
    // The colour writes go back to the state the renderer kept, not to all on, so a caller's own
    // setting survives.
    const bool* previous = render->mPreviousColorWriteMask;
    render->setColorWriteMask(previous[0], previous[1], previous[2], previous[3]);
    render->beginStencilTest();
    body();
    // Flushed while the test is on, so the body's last quads are masked too.
    render->flush();
    render->disableStencil();
}

MaskQuad::MaskQuad()
{
    if (auto* sprites = VX::SpriteManager<VX::FastSprite>::getSingletonPtr())
    {
        mSprite = sprites->createEmptySprite();
        mSprite->setColor(VX::Color::fromFloats(1.0f, 1.0f, 1.0f, 1.0f));
    }
}

MaskQuad::~MaskQuad()
{
    if (auto* sprites = VX::SpriteManager<VX::FastSprite>::getSingletonPtr())
        sprites->destroySprite(mSprite);
}

void MaskQuad::draw(const VX::Vector2<float>& at, const VX::Vector2<float>& size)
{
    if (!mSprite)
        return;
    mSprite->mPosition = at;
    mSprite->mSize = size;
    mSprite->draw();
}
