/*
 * Turns a grid of local vertices and a source rectangle into textured quads. Two render data
 * objects share the work: the mesh holds world positions and colours for the whole grid, while the
 * quad holds four vertices that draw refills for each cell. Setters store values and raise the
 * dirty flag, updateVertices writes the mesh positions, and draw asks cellVertices for clipped,
 * mirrored and normalised corners. Because draw does not recompute positions, updateVertices has
 * to run after a change and before it. Raw pointers into the mesh are cached, so bindVertexBuffer
 * must follow every replacement of the mesh.
 */
#include "render/sprite.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "core/function.h"
#include "core/raise_error.h"
#include "render/animation.h"
#include "render/render_data.h"
#include "render/render_system.h"
#include "render/sprite_vertices.h"
#include "render/texture.h"
#include "render/texture_manager.h"

namespace VX {
namespace {

constexpr float kChangeThreshold = 0.001f;
// Scales no larger than this in magnitude count as zero, so cellVertices uses an inverse of 0
// instead of dividing by them.
constexpr float kScaleEpsilon = 1.1920929e-7f;
constexpr float kExtentEpsilon = 1e-10f;

bool changed(float a, float b) {
    return std::fabs(a - b) >= kChangeThreshold;
}

// The middle value of the three, whatever order the clip edges come in.
float middle(float v, float a, float b) {
    // With v = 1200 and edges 1024 and 0, the inner min gives 1024 and the outer max keeps it;
    // swapping the two edges gives the same result.
    return std::max(std::min(v, std::max(a, b)), std::min(a, b));
}

}  // namespace

Sprite::Sprite() = default;

// The position and colour pointers are left out of the list because they point into the other
// sprite's mesh. The bound-storage pointers are left out too, so the copy starts unbound even when
// the source is bound to an animation.
Sprite::Sprite(const Sprite& other)
    : mAngle(other.mAngle),
      mFrames(other.mFrames),
      mPosition(other.mPosition),
      mRotCenter(other.mRotCenter),
      mScale(other.mScale),
      mSize(other.mSize),
      mClipRect(other.mClipRect),
      mClipping(other.mClipping),
      mMirrorH(other.mMirrorH),
      mMirrorV(other.mMirrorV),
      mLocalPositions(other.mLocalPositions),
      mSizeX(other.mSizeX),
      mSizeY(other.mSizeY),
      mDirty(other.mDirty),
      mHasMesh(other.mHasMesh),
      mUVs(other.mUVs) {
    if (other.mQuad) {
        mQuad = std::make_unique<RenderData>(*other.mQuad);
    }
    if (other.mMesh) {
        mMesh = std::make_unique<RenderData>(*other.mMesh);
        // The pointers have to refer to the new mesh before the loop below writes colours through
        // them.
        bindVertexBuffer();
        for (size_t i = 0; i < mColorPtrs.size() && i < other.mColorPtrs.size(); ++i) {
            *mColorPtrs[i] = *other.mColorPtrs[i];
        }
    }
    // Without frames this returns early, and the texture coordinates copied in the initialiser
    // list stay.
    updateUVs();
    inverseTextureSize(mMesh ? firstTexture(*mMesh) : nullptr, mInvTextureWidth, mInvTextureHeight);
}

Sprite::~Sprite() = default;

void Sprite::createQuadRenderData() {
    // Four vertices are enough for any grid size, since draw submits one cell at a time.
    mQuad = makeQuadRenderData(4);
}

// The grid must have its final size before this runs, because the vertex count comes from it.
// Replacing the mesh leaves the old pointers dangling until bindVertexBuffer has run, so the
// colours are written after that.
void Sprite::createMeshRenderData(const Color& color, const std::vector<Color>& vertexColors) {
    mMesh = makeQuadRenderData(getVertexCount());
    bindVertexBuffer();
    for (size_t i = 0; i < mColorPtrs.size(); ++i) {
        *mColorPtrs[i] = i < vertexColors.size() ? vertexColors[i].argb : color.argb;
    }
}

// The size must be set first, since resetVertices spreads the positions over it. The mesh and its
// pointers still belong to the old grid until createMeshRenderData runs. Without a texture, the
// texture coordinates stay at zero.
void Sprite::resizeGrid(uint32_t sizeX, uint32_t sizeY) {
    mSizeX = sizeX;
    mSizeY = sizeY;
    mLocalPositions.assign(getVertexCount(), Vector2<float>());
    resetVertices();
    mUVs.assign(getVertexCount(), Vector2<float>());
    resetUVs();
}

// Needs both render data objects and the quad's textures in place. The cached inverse size lets
// cellVertices turn texture pixels into 0..1 units by multiplying.
void Sprite::finishRenderData() {
    copyDrawSettings(*mQuad, *mMesh);
    mMesh->addTexturesFrom(*mQuad);
    inverseTextureSize(firstTexture(*mMesh), mInvTextureWidth, mInvTextureHeight);
}

void Sprite::loadTexture(const std::string& name, const std::string& package) {
    Texture* texture = TextureManager::getSingleton()->getTexture(name, package);
    if (!texture) {
        VX_RAISE_ERROR_IN("sprite", "Failed to load texture");
    }
    initWithTexture(texture);
    // initWithTexture took its own reference for the render data.
    TextureManager::getSingleton()->releaseTexture(texture);
}

void Sprite::initWithTexture(Texture* texture) {
    createQuadRenderData();
    mPosition = Vector2<float>(0.0f, 0.0f);
    mAngle = 0.0f;
    mMirrorH = mMirrorV = false;
    const Vector2<float> size = addWholeTexture(*mQuad, texture);
    if (mFrames.empty()) {
        // Adding the first frame allocates the frame storage, which would leave a bound animation
        // with an old address.
        checkBindings();
        mFrames.emplace_back();
    }
    mFrames[0] = Rect(0.0f, 0.0f, size.x, size.y);
    mSize = size;
    mRotCenter = mSize * 0.5f;
    mClipRect = Rect(0.0f, 0.0f, 1024.0f, 768.0f);
    // This second check covers the grid and the mesh, which are both rebuilt below even when the
    // frame storage stayed where it was.
    checkBindings();
    resizeGrid(1, 1);
    createMeshRenderData(Color(1.0f, 1.0f, 1.0f, 1.0f));
    updateUVs();
    finishRenderData();
}

int Sprite::vertexIndex(int col, int row) const {
    // Signed 64-bit arithmetic keeps a negative column or row visible to the check and the product
    // from wrapping. On a 2 x 2 grid, column 1 of row 2 gives 2 * 3 + 1 = 7.
    const int64_t index = int64_t(row) * (int64_t(mSizeX) + 1) + col;
    if (index < 0 || index >= int64_t(getVertexCount()) || index >= int64_t(mUVs.size())) {
        VX_RAISE_ERROR_IN("sprite", "Bad coordinates specified");
    }
    return int(index);
}

// Positions are in unscaled sprite units: with a width of 100 and four columns, column 1 lies at
// 25. Both grid dimensions must be at least 1 because they are divisors here.
void Sprite::resetVertices() {
    for (uint32_t row = 0; row <= mSizeY; ++row) {
        for (uint32_t col = 0; col <= mSizeX; ++col) {
            const uint32_t i = row * (mSizeX + 1) + col;
            if (i < mLocalPositions.size()) {
                mLocalPositions[i] = Vector2<float>(mSize.x * float(col) / float(mSizeX),
                                                    mSize.y * float(row) / float(mSizeY));
            }
        }
    }
}

// Spreads the whole first texture over the grid in pixels, whatever the frames say; a later
// updateUVs replaces the result with a frame's rectangle.
void Sprite::resetUVs() {
    const Texture* first = mQuad ? firstTexture(*mQuad) : nullptr;
    if (!first) {
        return;
    }
    const float w = float(first->getWidth());
    const float h = float(first->getHeight());
    for (uint32_t row = 0; row <= mSizeY; ++row) {
        for (uint32_t col = 0; col <= mSizeX; ++col) {
            const uint32_t i = row * (mSizeX + 1) + col;
            if (i < mUVs.size()) {
                mUVs[i] = Vector2<float>(w * float(col) / float(mSizeX), h * float(row) / float(mSizeY));
            }
        }
    }
}

// A frame from 64 to 128 over two columns gives 64, 96 and 128. Every coordinate is rewritten,
// including those set one by one through setVertexUV. No dirty flag is needed, as cellVertices
// reads these values directly.
void Sprite::updateUVs() {
    if (mFrames.empty()) {
        return;
    }
    // One mesh: with several frames it shows the last one's rectangle.
    const Rect& f = mFrames.back();
    for (uint32_t row = 0; row <= mSizeY; ++row) {
        for (uint32_t col = 0; col <= mSizeX; ++col) {
            const uint64_t i = uint64_t(row) * (mSizeX + 1) + col;
            if (i >= mUVs.size()) {
                VX_RAISE_ERROR_IN("sprite", "Bad index specified");
            }
            mUVs[i] = Vector2<float>(f.left + float(col) * (f.right - f.left) / float(mSizeX),
                                     f.top + float(row) * (f.bottom - f.top) / float(mSizeY));
        }
    }
}

// Without a mesh both lists become empty, which makes draw return early and the colour setter do
// nothing.
void Sprite::bindVertexBuffer() {
    const uint32_t count = mMesh ? vertexCount(*mMesh) : 0;
    mPositionPtrs.resize(count);
    mColorPtrs.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        mPositionPtrs[i] = vertexPosition(*mMesh, i);
        mColorPtrs[i] = vertexColor(*mMesh, i);
    }
}

void Sprite::updateVertices() {
    if (!mDirty) {
        return;
    }
    // The rotation centre is added to the position unscaled. With position (100, 50), rotCenter
    // (10, 10) and 90 degrees, the centre is (110, 60), and the local origin, at offset (-10,
    // -10), lands on (120, 50).
    const Vector2<float> c = mPosition + mRotCenter;
    const float theta = mAngle * kDegToRad;
    const float cs = std::cos(theta);
    const float sn = std::sin(theta);
    const size_t count = std::min(mLocalPositions.size(), mPositionPtrs.size());
    for (size_t i = 0; i < count; ++i) {
        const Vector2<float>& l = mLocalPositions[i];
        const float px = l.x * mScale.x + mPosition.x;
        const float py = l.y * mScale.y + mPosition.y;
        const float dx = px - c.x;
        const float dy = py - c.y;
        mPositionPtrs[i][0] = c.x + dx * cs - dy * sn;
        mPositionPtrs[i][1] = c.y + dx * sn + dy * cs;
    }
    mDirty = false;
}

// The matrix replaces the sprite's own placement rather than adding to it; the translation sits in
// m20 and m21. Draw before calling updateVertices again, since the raised flag makes that call
// overwrite these positions.
void Sprite::transformVertices(const Matrix3& m) {
    const size_t count = std::min(mLocalPositions.size(), mPositionPtrs.size());
    for (size_t i = 0; i < count; ++i) {
        const Vector2<float>& l = mLocalPositions[i];
        mPositionPtrs[i][0] = l.x * m.m00 + l.y * m.m10 + m.m20;
        mPositionPtrs[i][1] = l.x * m.m01 + l.y * m.m11 + m.m21;
    }
    mDirty = true;
}

void Sprite::cellVertices(uint32_t col, uint32_t row, DrawnVertex out[4]) const {
    if (col >= mSizeX || row >= mSizeY || mPositionPtrs.size() < getVertexCount() ||
        mUVs.size() < getVertexCount()) {
        VX_RAISE_ERROR_IN("sprite", "Bad coordinates specified");
    }
    const float invSx = std::fabs(mScale.x) > kScaleEpsilon ? 1.0f / mScale.x : 0.0f;
    const float invSy = std::fabs(mScale.y) > kScaleEpsilon ? 1.0f / mScale.y : 0.0f;
    const Rect f0 = getSrcRect();
    const float kxs = std::fabs(f0.right - f0.left) / mSize.x * invSx;
    const float kys = std::fabs(f0.bottom - f0.top) / mSize.y * invSy;

    const uint32_t tl = row * (mSizeX + 1) + col;
    const uint32_t tr = tl + 1;
    const uint32_t bl = (row + 1) * (mSizeX + 1) + col;
    const uint32_t br = bl + 1;
    // The corners run around the cell, unlike the row-by-row grid order. Cell (1, 0) of a 2 x 2
    // grid uses vertices 1, 2, 5, 4.
    const uint32_t corners[4] = {tl, tr, br, bl};

    float duW = 0.0f, dvH = 0.0f, dx = 0.0f, dy = 0.0f;
    if (mClipping) {
        duW = mUVs[tr].x - mUVs[tl].x;
        dvH = mUVs[bl].y - mUVs[tl].y;
        dx = mPositionPtrs[tr][0] - mPositionPtrs[tl][0];
        dy = mPositionPtrs[bl][1] - mPositionPtrs[tl][1];
    }
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t v = corners[k];
        float x = mPositionPtrs[v][0];
        float y = mPositionPtrs[v][1];
        float du = 0.0f, dv = 0.0f;
        if (mClipping) {
            // Each corner is clamped on its own, so a cell lying wholly beyond one edge collapses
            // onto that edge with no area.
            const float cx = middle(x, mClipRect.left, mClipRect.right);
            const float cy = middle(y, mClipRect.top, mClipRect.bottom);
            // A cell with almost no extent along an axis gets no texture shift there, which avoids
            // dividing by a value near zero.
            du = std::fabs(dx) > kExtentEpsilon ? -(x - cx) * kxs * duW / dx : 0.0f;
            dv = std::fabs(dy) > kExtentEpsilon ? -(y - cy) * kys * dvH / dy : 0.0f;
            x = cx;
            y = cy;
        }
        // Mirroring comes after normalising and is about the middle of the whole texture: pixel 64
        // of 256 becomes 0.25, then 0.75.
        float u = (mUVs[v].x + du) * mInvTextureWidth;
        if (mMirrorH) {
            u = 1.0f - u;
        }
        float vv = (mUVs[v].y + dv) * mInvTextureHeight;
        if (mMirrorV) {
            vv = 1.0f - vv;
        }
        out[k] = DrawnVertex{x, y, mPositionPtrs[v][2], u, vv, Color(*mColorPtrs[v])};
    }
}

void Sprite::draw() {
    // A sprite that is not fully built is skipped silently. The same size tests in cellVertices
    // would raise a fatal error instead.
    if (!mQuad || !mMesh || mPositionPtrs.size() < getVertexCount() || mUVs.size() < getVertexCount()) {
        return;
    }
    RenderSystem* renderer = RenderSystem::getSingleton();
    DrawnVertex cell[4];
    for (uint32_t row = 0; row < mSizeY; ++row) {
        for (uint32_t col = 0; col < mSizeX; ++col) {
            cellVertices(col, row, cell);
            for (uint32_t k = 0; k < 4; ++k) {
                float* pos = vertexPosition(*mQuad, k);
                pos[0] = cell[k].x;
                pos[1] = cell[k].y;
                pos[2] = cell[k].z;
                float* uv = vertexUV(*mQuad, k);
                uv[0] = cell[k].u;
                uv[1] = cell[k].v;
                *vertexColor(*mQuad, k) = cell[k].color.argb;
            }
            // The next cell reuses the same four vertices: the renderer has copied them.
            renderer->drawRenderData(mQuad.get());
        }
    }
}

void Sprite::setPositionXY(float x, float y) {
    if (changed(x, mPosition.x) || changed(y, mPosition.y)) {
        mDirty = true;
    }
    // Stored even when the change is below the threshold, so the getter returns the exact value
    // and the next recompute uses it.
    mPosition = Vector2<float>(x, y);
}

void Sprite::setScaleXY(float x, float y) {
    if (changed(x, mScale.x) || changed(y, mScale.y)) {
        mDirty = true;
    }
    mScale = Vector2<float>(x, y);
}

void Sprite::setAngle(float degrees) {
    if (changed(degrees, mAngle)) {
        mDirty = true;
    }
    mAngle = degrees;
}

void Sprite::setSize(const Vector2<float>& size) {
    if (changed(size.x, mSize.x) || changed(size.y, mSize.y)) {
        mDirty = true;
    }
    mSize = size;
    // Must follow the assignment, because it reads the new size. Positions set through
    // setVertexPosition are lost, while the rotation centre keeps its old value.
    resetVertices();
}

void Sprite::setRotCenter(const Vector2<float>& center) {
    mRotCenter = center;
    mDirty = true;
}

void Sprite::setClipping(bool on) {
    mClipping = on;
    mDirty = true;
}

// Colours go straight into the mesh and are read at the next draw, so the dirty flag is not
// involved.
void Sprite::setColor(const Color& color) {
    for (uint32_t* c : mColorPtrs) {
        *c = color.argb;
    }
}

Color Sprite::getVertexColor(uint32_t index) const {
    // An index past the end, or a sprite without a mesh, throws std::out_of_range.
    return Color(*mColorPtrs.at(index));
}

void Sprite::setVertexColor(uint32_t index, const Color& color) {
    *mColorPtrs.at(index) = color.argb;
}

// Returns what updateVertices or transformVertices last wrote; a setter call still waiting for a
// recompute does not show here.
Vector2<float> Sprite::getWorldPosition(uint32_t index) const {
    const float* p = mPositionPtrs.at(index);
    return Vector2<float>(p[0], p[1]);
}

void Sprite::setSrcRect(unsigned index, const Rect& rect, bool update) {
    if (index < mFrames.size()) {
        mFrames[index] = rect;
    } else {
        // Appending moves the existing frames only when the capacity is used up, so that is the
        // one case where a bound address would go stale.
        if (mFrames.size() == mFrames.capacity()) {
            checkBindings();
        }
        mFrames.push_back(rect);
    }
    // Passing false lets a caller store several frames and lay out the coordinates once at the
    // end.
    if (update) {
        updateUVs();
    }
}

void Sprite::setSrcRectNormalized(const Rect& rect) {
    const Texture* first = mQuad ? firstTexture(*mQuad) : nullptr;
    if (!first) {
        return;
    }
    if (mFrames.empty()) {
        checkBindings();
        mFrames.emplace_back();
    }
    const float w = float(first->getWidth());
    const float h = float(first->getHeight());
    // On a texture 256 wide, 0.25 to 0.5 becomes pixels 64 to 128.
    mFrames[0] = Rect(rect.left * w, rect.top * h, rect.right * w, rect.bottom * h);
    updateUVs();
}

Rect Sprite::getSrcRect() const {
    return mFrames.empty() ? Rect() : mFrames[0];
}

void Sprite::setVertexPosition(const Vector2<float>& position, int col, int row) {
    mLocalPositions[vertexIndex(col, row)] = position;
    mDirty = true;
}

void Sprite::setVertexUV(const Vector2<float>& uv, int col, int row) {
    mUVs[vertexIndex(col, row)] = uv;
    mDirty = true;
}

// The reference points into the grid's storage and is invalid once the grid is resized. A value
// written through it lasts until the next updateUVs.
Vector2<float>& Sprite::getVertexUV(int col, int row) {
    return mUVs[vertexIndex(col, row)];
}

// The quad is what gets drawn and what getBlendMode reads; the mesh is kept in step with it.
void Sprite::setBlendMode(int32_t mode) {
    if (mQuad) {
        blendMode(*mQuad) = mode;
    }
    if (mMesh) {
        blendMode(*mMesh) = mode;
    }
}

int32_t Sprite::getBlendMode() const {
    return mQuad ? blendMode(*mQuad) : 0;
}

Texture* Sprite::getTexture() const {
    return mQuad ? firstTexture(*mQuad) : nullptr;
}

void Sprite::checkBindings() const {
    // An animation bound to this sprite writes through pointers into its frames and grid.
    assert(!mBoundFrames && !mBoundVertices && "sprite storage rebuilt while an animation is bound to it");
}

// The tracks write into the fields directly and bypass the setters, so the callbacks have to raise
// the dirty flag, or updateVertices would skip the new values.
void Sprite::bindAnimation(Animation& animation) {
    using Callback = Function<Sprite>;
    animation.bindParameter("pos", &mPosition);
    animation.addTrackCallback("pos", new Callback(this, &Sprite::invalidate));
    animation.bindParameter("angle", &mAngle, true);
    animation.addTrackCallback("angle", new Callback(this, &Sprite::invalidate));
    animation.bindParameter("scale", &mScale);
    animation.addTrackCallback("scale", new Callback(this, &Sprite::invalidate));
    animation.bindParameter("rotCenter", &mRotCenter);
    animation.addTrackCallback("rotCenter", new Callback(this, &Sprite::invalidate));
    for (uint32_t* c : mColorPtrs) {
        // One track drives all the vertices. The cast relies on Color having the layout of the
        // packed 32-bit value, and no callback is needed because draw reads the colours afresh.
        animation.bindParameter("color", reinterpret_cast<Color*>(c));
    }
    if (!mFrames.empty()) {
        animation.bindParameter("SrcRect0", &mFrames[0]);
        // Changing the rectangle alone would leave the old texture coordinates in the grid, so
        // this callback lays them out again.
        animation.addTrackCallback("SrcRect0", new Callback(this, &Sprite::updateUVs));
    }
    // Track names carry the vertex index: on a 2 x 2 grid the middle vertex is 1 * 3 + 1 = 4,
    // driven by p4, c4 and uv4.
    if (mHasMesh) {
        for (uint32_t i = 0; i < getVertexCount() && i < mColorPtrs.size(); ++i) {
            const std::string n = std::to_string(i);
            animation.bindParameter("p" + n, &mLocalPositions[i]);
            animation.addTrackCallback("p" + n, new Callback(this, &Sprite::invalidate));
            animation.bindParameter("c" + n, reinterpret_cast<Color*>(mColorPtrs[i]));
            animation.bindParameter("uv" + n, &mUVs[i]);
            animation.addTrackCallback("uv" + n, new Callback(this, &Sprite::invalidate));
        }
    }
    // Recorded last, so that later rebuilds trip checkBindings. Neither field is cleared
    // afterwards, so the sprite counts as bound for the rest of its life.
    mBoundFrames = mFrames.data();
    mBoundVertices = mMesh ? vertexBytes(*mMesh) : nullptr;
}

}  // namespace VX
