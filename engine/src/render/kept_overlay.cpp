/*
 * Records the key of a one-quad drawing and blends a kept picture of it as a sprite at the origin
 * when that key still matches. Once a key has held for two frames, capture renders the drawing
 * into the picture's own target, and the same call lays the result. Each path that cannot do so
 * falls back to running the drawing normally.
 */
#include "render/kept_overlay.h"

#include "platform/device/device.h"
#include "render/render_sprites.h"
#include "render/render_system.h"
#include "render/render_target.h"
#include "render/texture.h"
#include "render/texture_manager.h"

namespace VX {

KeptOverlay::KeptOverlay() = default;

KeptOverlay::~KeptOverlay() = default;

void KeptOverlay::release()
{
    mPicture.release();
    mLaid = false;
}

bool KeptOverlay::capture(const std::function<void()>& drawing, uint32_t width, uint32_t height)
{
    RenderSystem* render = RenderSystem::getSingleton();
    RenderTarget* target = mPicture.target(TF_A8R8G8B8, width, height);
    if (!target || render->setRenderTarget(target) != 0) {
        // Restored even when setRenderTarget fails, so the fallback drawing goes to the main
        // target.
        render->restoreMainRenderTarget();
        return false;
    }
    render->clearTarget(gfx::ClearFlag::Target, 0x00000000u, 1.0f, 0);
    // Unblended, the picture holds each fragment's colour and alpha as the blend would take them;
    // the alpha test still drops what it dropped, which stays transparent and blends to nothing.
    gfx::Device* device = render->getDevice();
    uint32_t blend = 1;
    device->getRenderState(gfx::RenderState::AlphaBlendEnable, &blend);
    device->setRenderState(gfx::RenderState::AlphaBlendEnable, 0);
    drawing();
    // Batched vertices must be drawn while blending is off and the picture is the target, so the
    // flush precedes both restores.
    render->flush();
    device->setRenderState(gfx::RenderState::AlphaBlendEnable, blend);
    return render->restoreMainRenderTarget() == 0;
}

void KeptOverlay::draw(const std::function<void()>& drawing)
{
    mLaid = false;
    RenderSystem* render = RenderSystem::getSingletonPtr();
    if (!render || !render->canLayPicture()) {
        mPicture.forget();
        drawing();
        return;
    }
    std::vector<uint8_t> key;
    bool stable = true;
    RenderSystem::DrawingSummary summary;
    render->setDrawingKey(&key, &stable, &summary);
    drawing();
    render->setDrawingKey(nullptr, nullptr);
    if (!stable || summary.quads != 1 || !summary.plainAlphaQuads) {
        mPicture.forget();
        drawing();
        return;
    }
    if (!mPicture.standsFor(key)) {
        uint32_t width = 0, height = 0;
        // held is tested first, so the key is noted even when the target's size cannot be read.
        if (!mPicture.held(std::move(key)) || !render->getTargetSize(width, height)) {
            drawing();
            return;
        }
        mPicture.taken(capture(drawing, width, height));
        if (!mPicture.kept()) {
            drawing();
            return;
        }
    }
    renderSprites::draw(mPicture.picture()->mSprite, Vector2<float>(0.0f, 0.0f));
    mLaid = true;
}

} // namespace VX
