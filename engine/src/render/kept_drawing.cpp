/*
 * Runs the caller's drawing once just to record its key, then copies the kept picture to the
 * target or runs the drawing again for real. When the key equals last frame's, the freshly drawn
 * target is copied into the picture. Calls that cannot use a picture drop it and simply draw.
 */
#include "render/kept_drawing.h"

#include "render/render_system.h"

#include <cstdint>
#include <vector>

namespace VX {

KeptDrawing::KeptDrawing() = default;

KeptDrawing::~KeptDrawing() = default;

void KeptDrawing::release()
{
    mPicture.release();
    mCopied = false;
}

void KeptDrawing::draw(const std::function<void()>& drawing)
{
    mCopied = false;
    RenderSystem* render = RenderSystem::getSingletonPtr();
    if (!render || !render->canUsePicture()) {
        mPicture.forget();
        drawing();
        return;
    }
    std::vector<uint8_t> key;
    bool stable = true;
    render->setDrawingKey(&key, &stable);
    drawing();
    render->setDrawingKey(nullptr, nullptr);
    if (!stable) {
        mPicture.forget();
        drawing();
        return;
    }
    if (mPicture.standsFor(key) && render->copyToTarget(mPicture.picture()) == 0) {
        mCopied = true;
        return;
    }
    drawing();
    // The key is moved away here, so standsFor has to be asked before this point.
    if (mPicture.held(std::move(key))) {
        uint32_t width = 0, height = 0;
        RenderTarget* target = render->getTargetSize(width, height) ? mPicture.target(0, width, height) : nullptr;
        mPicture.taken(target && render->copyTargetTo(target) == 0);
    }
}

} // namespace VX
