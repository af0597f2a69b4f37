/*
 * Draws one textured quad by rewriting its four vertices in place. initWithTexture builds the
 * render data, and finishRenderData then caches pointers to the vertex positions and the inverse
 * texture size that the texture coordinates depend on. Each draw runs updateCorners, which places
 * the corners from the public state or through a matrix, clips them if asked, and leaves the
 * render data ready to submit. Until the quad has been set up, drawing does nothing.
 */
#include "render/fast_sprite.h"

#include <algorithm>
#include <cmath>

#include "core/raise_error.h"
#include "render/render_data.h"
#include "render/render_system.h"
#include "render/sprite_vertices.h"
#include "render/texture.h"
#include "render/texture_manager.h"

namespace VX {
namespace {

// A scale this close to zero gets an inverse of 0 in place of a division that would blow up.
constexpr float kScaleEpsilon = 1.1920929e-7f;
constexpr float kExtentEpsilon = 1e-10f;

// Clamps v between a and b given in either order: with 10 and 0, 12 becomes 10 and 5 stays. A clip
// rectangle with swapped edges therefore still works.
float middle(float v, float a, float b) {
    return std::max(std::min(v, std::max(a, b)), std::min(a, b));
}

}  // namespace

FastSprite::FastSprite() = default;

FastSprite::~FastSprite() = default;

void FastSprite::createRenderData() {
    mRenderData = makeQuadRenderData(4);
    for (int k = 0; k < 4; ++k) {
        // The old pointers led into the render data just replaced. While they are null, the draw
        // calls return early.
        mCorners[k] = nullptr;
    }
}

void FastSprite::finishRenderData(const Color& color) {
    for (uint32_t k = 0; k < 4; ++k) {
        mCorners[k] = vertexPosition(*mRenderData, k);
    }
    // Has to come before updateUVs, which multiplies by these two values.
    inverseTextureSize(firstTexture(*mRenderData), mInvTextureWidth, mInvTextureHeight);
    setColor(color);
    updateUVs();
}

void FastSprite::loadTexture(const std::string& name, const std::string& package) {
    Texture* texture = TextureManager::getSingleton()->getTexture(name, package);
    if (!texture) {
        VX_RAISE_ERROR_IN("fast_sprite", "Failed to load texture");
    }
    initWithTexture(texture);
    // Released only here, because initWithTexture still needs the texture.
    TextureManager::getSingleton()->releaseTexture(texture);
}

void FastSprite::initWithTexture(Texture* texture) {
    createRenderData();
    mPosition = Vector2<float>(0.0f, 0.0f);
    mAngle = 0.0f;
    mMirrorH = mMirrorV = false;
    const Vector2<float> size = addWholeTexture(*mRenderData, texture);
    if (mFrames.empty()) {
        mFrames.emplace_back();
    }
    mFrames[0] = Rect(0.0f, 0.0f, size.x, size.y);
    mSize = size;
    mRotCenter = mSize * 0.5f;
    mClipRect = Rect(0.0f, 0.0f, 1024.0f, 768.0f);
    finishRenderData(Color(1.0f, 1.0f, 1.0f, 1.0f));
}

void FastSprite::updateUVs() {
    if (!mRenderData || mFrames.empty()) {
        return;
    }
    // One quad: with several frames it shows the last one's rectangle.
    const Rect& f = mFrames.back();
    // Texels to texture coordinates: with an inverse width of 1/256, a left edge of 64 becomes
    // 0.25.
    const float l = f.left * mInvTextureWidth;
    const float r = f.right * mInvTextureWidth;
    const float t = f.top * mInvTextureHeight;
    const float b = f.bottom * mInvTextureHeight;
    setVertexUV(*mRenderData, 0, l, t);
    setVertexUV(*mRenderData, 1, r, t);
    setVertexUV(*mRenderData, 2, r, b);
    setVertexUV(*mRenderData, 3, l, b);
}

void FastSprite::setColor(const Color& color) {
    if (!mRenderData) {
        return;
    }
    for (uint32_t k = 0; k < 4; ++k) {
        *vertexColor(*mRenderData, k) = color.argb;
    }
}

void FastSprite::setSrcRect(unsigned index, const Rect& rect) {
    if (index < mFrames.size()) {
        mFrames[index] = rect;
    } else {
        // An index past the end appends instead of leaving a gap: with two frames, index 7 becomes
        // frame 2.
        mFrames.push_back(rect);
    }
    updateUVs();
}

Rect FastSprite::getSrcRect() const {
    return mFrames.empty() ? Rect() : mFrames[0];
}

// Moves each corner into the clip rectangle and shifts its texture coordinate by the same
// distance, so the image is cut off and not squeezed. With kxs 0.5, a corner at x -20 clipped to 0
// moves 10 texels into the source.
void FastSprite::clipCorners(float kxs, float kys, bool transformed) {
    // Measured before the loop, which overwrites the corners. An extent near zero gets no shift
    // along that axis.
    const float dx = mCorners[1][0] - mCorners[0][0];
    const float dy = mCorners[3][1] - mCorners[0][1];
    // Starts again from the unclipped coordinates; the loop adds to what is stored, so without
    // this the shifts would pile up from draw to draw.
    updateUVs();
    for (uint32_t k = 0; k < 4; ++k) {
        const float x = mCorners[k][0];
        const float y = mCorners[k][1];
        const float cx = middle(x, mClipRect.left, mClipRect.right);
        const float cy = middle(y, mClipRect.top, mClipRect.bottom);
        float du = 0.0f;
        float dv = 0.0f;
        if (std::fabs(dx) > kExtentEpsilon) {
            // In the transformed case kxs is the inverse of the scale, so the two cancel and the
            // shift is the clipped distance in texels, or 0 when the scale counts as zero.
            du = transformed ? -(x - cx) * kxs * mScale.x * mInvTextureWidth : -(x - cx) * mInvTextureWidth * kxs;
        }
        if (std::fabs(dy) > kExtentEpsilon) {
            dv = transformed ? -(y - cy) * kys * mScale.y * mInvTextureHeight : -(y - cy) * mInvTextureHeight * kys;
        }
        mCorners[k][0] = cx;
        mCorners[k][1] = cy;
        float* uv = vertexUV(*mRenderData, k);
        float u = uv[0] + du;
        if (mMirrorH) {
            // Flips across the whole texture, not the frame, and after the clip shift: 0.1 becomes
            // 0.9.
            u = 1.0f - u;
        }
        float v = uv[1] + dv;
        if (mMirrorV) {
            v = 1.0f - v;
        }
        uv[0] = u;
        uv[1] = v;
    }
}

void FastSprite::draw() {
    if (!mRenderData || !mCorners[0]) {
        return;
    }
    updateCorners();
    RenderSystem::getSingleton()->drawRenderData(mRenderData.get());
}

void FastSprite::drawTransformed(const Matrix3& m) {
    if (!mRenderData || !mCorners[0]) {
        return;
    }
    updateCorners(&m);
    RenderSystem::getSingleton()->drawRenderData(mRenderData.get());
}

void FastSprite::updateCorners(const Matrix3* matrix) {
    if (!mRenderData || !mCorners[0]) {
        return;
    }
    // With a matrix, mAngle and mRotCenter are not used.
    if (matrix) {
        transformCorners(*matrix);
        return;
    }
    // mRotCenter is an offset from mPosition and is not multiplied by the scale.
    const Vector2<float> c = mPosition + mRotCenter;
    const bool rotate = std::fabs(mAngle) > 1.0f;
    const float invSx = std::fabs(mScale.x) > kScaleEpsilon ? 1.0f / mScale.x : 0.0f;
    const float invSy = std::fabs(mScale.y) > kScaleEpsilon ? 1.0f / mScale.y : 0.0f;
    const Rect f0 = getSrcRect();
    // Source texels per screen pixel, as clipCorners needs them: a 64-texel frame at size 128 and
    // scale 2 covers 256 pixels, which gives 0.5 * 0.5 = 0.25.
    const float kxs = (std::fabs(f0.right - f0.left) / mSize.x) * invSx;
    const float kys = (std::fabs(f0.bottom - f0.top) / mSize.y) * invSy;

    const float w = mSize.x * mScale.x;
    const float h = mSize.y * mScale.y;
    const float xs[4] = {mPosition.x, mPosition.x + w, mPosition.x + w, mPosition.x};
    const float ys[4] = {mPosition.y, mPosition.y, mPosition.y + h, mPosition.y + h};
    float cs = 1.0f;
    float sn = 0.0f;
    if (rotate) {
        const float theta = mAngle * kDegToRad;
        cs = std::cos(theta);
        sn = std::sin(theta);
    }
    for (int k = 0; k < 4; ++k) {
        if (rotate) {
            const float dx = xs[k] - c.x;
            const float dy = ys[k] - c.y;
            // At 90 degrees a corner 10 to the right of the centre ends up 10 below it, which is
            // clockwise with y pointing down.
            mCorners[k][0] = c.x + dx * cs - dy * sn;
            mCorners[k][1] = c.y + dx * sn + dy * cs;
        } else {
            mCorners[k][0] = xs[k];
            mCorners[k][1] = ys[k];
        }
    }
    if (mClipping) {
        clipCorners(kxs, kys, false);
    }
}

void FastSprite::transformCorners(const Matrix3& m) {
    const float invSx = std::fabs(mScale.x) > kScaleEpsilon ? 1.0f / mScale.x : 0.0f;
    const float invSy = std::fabs(mScale.y) > kScaleEpsilon ? 1.0f / mScale.y : 0.0f;
    const float w = mSize.x * mScale.x;
    const float h = mSize.y * mScale.y;
    const float xs[4] = {mPosition.x, mPosition.x + w, mPosition.x + w, mPosition.x};
    const float ys[4] = {mPosition.y, mPosition.y, mPosition.y + h, mPosition.y + h};
    for (int k = 0; k < 4; ++k) {
        // The point is a row vector multiplied from the left, so m20 and m21 hold the translation.
        mCorners[k][0] = xs[k] * m.m00 + ys[k] * m.m10 + m.m20;
        mCorners[k][1] = xs[k] * m.m01 + ys[k] * m.m11 + m.m21;
    }
    if (mClipping) {
        clipCorners(invSx, invSy, true);
    }
}

Vector2<float> FastSprite::getCorner(int k) const {
    return mCorners[k] ? Vector2<float>(mCorners[k][0], mCorners[k][1]) : Vector2<float>();
}

Vector2<float> FastSprite::getCornerUV(int k) const {
    if (!mRenderData) {
        return Vector2<float>();
    }
    // k is not checked and must be 0 to 3.
    const float* uv = vertexUV(*mRenderData, uint32_t(k));
    return Vector2<float>(uv[0], uv[1]);
}

Color FastSprite::getCornerColor(int k) const {
    return mRenderData ? Color(*vertexColor(*mRenderData, uint32_t(k))) : Color();
}

void FastSprite::setBlendMode(int32_t mode) {
    if (mRenderData) {
        blendMode(*mRenderData) = mode;
    }
}

int32_t FastSprite::getBlendMode() const {
    // 0 is also the answer when there is no render data.
    return mRenderData ? blendMode(*mRenderData) : 0;
}

Texture* FastSprite::getTexture() const {
    return mRenderData ? firstTexture(*mRenderData) : nullptr;
}

}  // namespace VX
