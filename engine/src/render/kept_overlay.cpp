#include "render/kept_overlay.h"

#include "platform/device/device.h"
#include "render/render_sprites.h"
#include "render/render_system.h"
#include "render/render_target.h"
#include "render/texture.h"
#include "render/texture_manager.h"

namespace VX {

KeptOverlay::KeptOverlay() = default;

KeptOverlay::~KeptOverlay() { release(); }

void KeptOverlay::release()
{
    if (mPicture) {
        if (auto* textures = TextureManager::getSingletonPtr(); textures && mPicture->mTexture)
            textures->destroyTexture(mPicture->mTexture);
        renderSprites::destroy(mPicture->mSprite);
        mPicture.reset();
    }
    mPictureMade = false;
    mKept = false;
    mLaid = false;
    mKeptKey.clear();
    mLastKey.clear();
}

bool KeptOverlay::capture(const std::function<void()>& drawing, uint32_t width, uint32_t height)
{
    RenderSystem* render = RenderSystem::getSingleton();
    if (!mPicture) mPicture = std::make_unique<RenderTarget>();
    if (!mPictureMade || mPicture->mTextureWidth != width || mPicture->mTextureHeight != height)
        mPictureMade = render->createRenderTarget(mPicture.get(), TF_A8R8G8B8, width, height, false) == 0;
    if (!mPictureMade || render->setRenderTarget(mPicture.get()) != 0) {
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
    render->flush();
    device->setRenderState(gfx::RenderState::AlphaBlendEnable, blend);
    mPictureVersion = mPicture->mTexture ? mPicture->mTexture->getContentVersion() : 0;
    return render->restoreMainRenderTarget() == 0;
}

void KeptOverlay::draw(const std::function<void()>& drawing)
{
    mLaid = false;
    RenderSystem* render = RenderSystem::getSingletonPtr();
    if (!render || !render->canLayPicture()) {
        mKept = false;
        mLastKey.clear();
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
        mKept = false;
        mLastKey.clear();
        drawing();
        return;
    }
    const bool pictureIntact =
        mPicture && mPicture->mTexture && mPicture->mTexture->getContentVersion() == mPictureVersion;
    if (!(mKept && pictureIntact && key == mKeptKey)) {
        // Kept only once the drawing held for two frames: no capture for every frame of a change.
        const bool held = key == mLastKey;
        mLastKey = std::move(key);
        mKept = false;
        uint32_t width = 0, height = 0;
        if (!held || !render->getTargetSize(width, height)) {
            drawing();
            return;
        }
        mKept = capture(drawing, width, height);
        mKeptKey = mLastKey;
        if (!mKept) {
            drawing();
            return;
        }
    }
    renderSprites::draw(mPicture->mSprite, Vector2<float>(0.0f, 0.0f));
    mLaid = true;
}

} // namespace VX
