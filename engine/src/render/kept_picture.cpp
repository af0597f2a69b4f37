/*
 * Keeps a render texture together with the key of the drawing it shows, and decides when it may be
 * reused. In a frame, standsFor is asked first; if it fails, held notes the new key, target
 * supplies the texture and taken ties the picture to that key.
 */
#include "render/kept_picture.h"

#include "render/render_sprites.h"
#include "render/render_system.h"
#include "render/render_target.h"
#include "render/texture.h"
#include "render/texture_manager.h"

namespace VX {

KeptPicture::KeptPicture() = default;

KeptPicture::~KeptPicture() { release(); }

void KeptPicture::release()
{
    if (mPicture) {
        if (auto* textures = TextureManager::getSingletonPtr(); textures && mPicture->mTexture)
            textures->destroyTexture(mPicture->mTexture);
        renderSprites::destroy(mPicture->mSprite);
        mPicture.reset();
    }
    mPictureMade = false;
    mKept = false;
    mKeptKey.clear();
    mLastKey.clear();
}

void KeptPicture::forget()
{
    mKept = false;
    mLastKey.clear();
}

bool KeptPicture::standsFor(const std::vector<uint8_t>& key) const
{
    // Equal keys are not enough: a changed content version means the texture no longer holds what
    // was taken.
    const bool intact =
        mPicture && mPicture->mTexture && mPicture->mTexture->getContentVersion() == mPictureVersion;
    return mKept && intact && key == mKeptKey;
}

bool KeptPicture::held(std::vector<uint8_t> key)
{
    // Noting a key invalidates the picture until taken succeeds. From a fresh start, keys A, A, B,
    // B return false, true, false, true.
    mKept = false;
    const bool same = key == mLastKey;
    mLastKey = std::move(key);
    return same;
}

RenderTarget* KeptPicture::target(uint32_t format, uint32_t width, uint32_t height)
{
    if (!mPicture)
        mPicture = std::make_unique<RenderTarget>();
    if (!mPictureMade || mPicture->mTextureWidth != width || mPicture->mTextureHeight != height)
        mPictureMade = RenderSystem::getSingleton()->createRenderTarget(mPicture.get(), format, width, height, false) == 0;
    return mPictureMade ? mPicture.get() : nullptr;
}

void KeptPicture::taken(bool ok)
{
    mKept = ok;
    mPictureVersion = mPicture && mPicture->mTexture ? mPicture->mTexture->getContentVersion() : 0;
    mKeptKey = mLastKey;
}

} // namespace VX
