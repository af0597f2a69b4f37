#include "render/kept_drawing.h"

#include "render/render_sprites.h"
#include "render/render_system.h"
#include "render/render_target.h"
#include "render/texture.h"
#include "render/texture_manager.h"

namespace VX {

KeptDrawing::KeptDrawing() = default;

KeptDrawing::~KeptDrawing()
{
    release();
}

void KeptDrawing::release()
{
    if (mPicture) {
        if (auto* textures = TextureManager::getSingletonPtr(); textures && mPicture->mTexture)
            textures->destroyTexture(mPicture->mTexture);
        renderSprites::destroy(mPicture->mSprite);
        mPicture.reset();
    }
    mPictureMade = false;
    mKept = false;
    mCopied = false;
    mKeptKey.clear();
    mLastKey.clear();
}

void KeptDrawing::draw(const std::function<void()>& drawing)
{
    mCopied = false;
    RenderSystem* render = RenderSystem::getSingletonPtr();
    if (!render || !render->canUsePicture()) {
        mKept = false;
        mLastKey.clear();
        drawing();
        return;
    }
    std::vector<uint8_t> key;
    bool stable = true;
    render->setDrawingKey(&key, &stable);
    drawing();
    render->setDrawingKey(nullptr, nullptr);
    if (!stable) {
        mKept = false;
        mLastKey.clear();
        drawing();
        return;
    }
    const bool pictureIntact =
        mPicture && mPicture->mTexture && mPicture->mTexture->getContentVersion() == mPictureVersion;
    if (mKept && pictureIntact && key == mKeptKey && render->copyToTarget(mPicture.get()) == 0) {
        mCopied = true;
        return;
    }
    drawing();
    // Kept only once the drawing held for two frames: no copy for every frame of a change.
    mKept = false;
    if (key == mLastKey) {
        uint32_t width = 0, height = 0;
        if (!mPicture) mPicture = std::make_unique<RenderTarget>();
        if (render->getTargetSize(width, height) &&
            (!mPictureMade || mPicture->mTextureWidth != width || mPicture->mTextureHeight != height))
            mPictureMade = render->createRenderTarget(mPicture.get(), 0, width, height, false) == 0;
        mKept = mPictureMade && render->copyTargetTo(mPicture.get()) == 0;
        mPictureVersion = mPicture->mTexture ? mPicture->mTexture->getContentVersion() : 0;
        mKeptKey = key;
    }
    mLastKey = std::move(key);
}

} // namespace VX
