// Batching: render data is copied straight into the locked vertex buffer and merged into one draw
// call while texture and draw state stay the same.
#include <cstring>

#include "core/log_system.h"
#include "render/drawn_quads.h"
#include "render/render_system_dx8.h"
#include "render/texture.h"

namespace VX {

namespace {

// The data with every vertex alpha times `scale`: one scratch copy that borrows the textures
// (handed back empty before the next use, so that nothing releases them).
RenderData& scaledCopy(const RenderData& data, float scale)
{
    // Shared by every call, so a returned reference is good only until the next one overwrites it.
    static RenderData scratch;
    scratch.mTextures = data.mTextures;
    scratch.mPrimitiveKind = data.mPrimitiveKind;
    scratch.mBlendMode = data.mBlendMode;
    scratch.mAddressMode = data.mAddressMode;
    // The array is allocated once and then assigned by value, which leaves the caller's alphas
    // unchanged.
    if (!scratch.mVertexArray) scratch.mVertexArray = std::make_unique<VertexArray>();
    *scratch.mVertexArray = *data.mVertexArray;
    const uint32_t stride = getVertexStride();
    const uint32_t alpha = getVertexAttributeOffset(VF_DIFFUSE) + 3;
    std::vector<uint8_t>& bytes = scratch.mVertexArray->bytes;
    // The stride test also guards the loop itself: a step of 0 would never end.
    for (size_t at = alpha; stride != 0 && at < bytes.size(); at += stride)
        bytes[at] = uint8_t(float(bytes[at]) * scale + 0.5f);
    return scratch;
}

} // namespace

// Passes the data through stages, each of which may end the call: alpha scale, shape probe,
// rectangle clip, key recording, then the real draw. The first and third call this method again
// with a changed copy, so later stages see scaled and cut vertices. The probe and the key
// recording return before addVertices, which is what lets a caller run its drawing without
// touching the batch.
void RenderSystemDX8::drawRenderData(const RenderData* data)
{
    if (!data) return;
    if (const float scale = AlphaScale::current(); scale < 1.0f) {
        if (scale <= 0.0f || !data->mVertexArray) return;
        RenderData& scaled = scaledCopy(*data, scale);
        {
            // The nested call must see a scale of 1, or it would come back here and scale the copy
            // again.
            const AlphaScale whole{AlphaScale::Whole{}};
            drawRenderData(&scaled);
        }
        scaled.mTextures.clear();
        return;
    }
    // Ahead of the clip, so a probed shape is measured uncut, though with its alpha already
    // scaled.
    if (mHeldShape) {
        holdShape(*data);
        return;
    }
    if (mRectClipOn && !mRectClipMasked) {
        // True means the data is dealt with. Otherwise some of it could not be cut exactly, so the
        // mask is set up and the data goes on whole.
        if (drawClipped(*data)) return;
        maskRectClip();
    }
    // Ahead of the readiness and visibility tests, so data that would not be drawn still counts in
    // the key.
    if (mDrawingKey) {
        appendDrawingKey(*data);
        return;
    }
    if (mStatisticsEnabled) addDrawnArea(*data);
    // One texture that is not ready holds back the whole data, not just the part that uses it.
    for (const Texture* t : data->mTextures)
        if (t && !t->isReady()) return;
    if (!data->mVertexArray || data->mVertexArray->count == 0) return;
    // beginFrame skipped this frame (lost device): there is no locked buffer to write into.
    if (!mFrameOpen || !mLockedVertices) return;

    const uint32_t stride = getVertexStride();
    const uint32_t count = data->mVertexArray->count;
    const uint8_t* bytes = data->mVertexArray->bytes.data();
    // The stored count is not relied on alone: the bytes must really hold that many vertices
    // before they are read.
    if (stride == 0 || data->mVertexArray->bytes.size() < size_t(count) * stride) return;

    const uint32_t alpha = getVertexAttributeOffset(VF_DIFFUSE) + 3;
    bool visible = false;
    // Stops at the first vertex with some alpha; data without one is neither reported to
    // DrawnQuads nor batched.
    for (uint32_t i = 0; i < count && !visible; ++i) visible = bytes[size_t(i) * stride + alpha] > 0;
    if (!visible) return;
    // A draw that writes no colour (a stencil mask) leaves nothing to see, and one clipped by a
    // mask does not show where its quad lies.
    if ((mColorWriteMask[0] || mColorWriteMask[1] || mColorWriteMask[2]) && !mState->stencilOn)
        DrawnQuads::seen(*data);

    // Whole quads (or lines) only: a partial one would shift every later quad off the index pattern.
    const uint32_t unit = data->mPrimitiveKind == RenderData::Quads ? 4 : 2;
    // Ten vertices of quads give 10 - 10 % 4 = 8 usable ones.
    const uint32_t usable = count - count % unit;
    if (usable != count)
        logMessage("WARNING: render data of %u vertices is not made of whole %s; the rest is not drawn", count,
                   unit == 4 ? "quads" : "lines");
    // Data larger than the vertex buffer goes in several batches of whole primitives.
    const auto add = [&](uint32_t from, uint32_t to) {
        // Pieces start at multiples of kMaxBatchVertices, which must itself be a multiple of 4 for
        // each piece to hold whole quads.
        for (uint32_t first = from; first < to; first += kMaxBatchVertices)
            addVertices(*data, bytes + size_t(first) * stride, to - first < kMaxBatchVertices ? to - first : kMaxBatchVertices);
    };
    if (unit != 4 || !clearVerticesDrawNothing()) {
        add(0, usable);
        return;
    }
    // Quads whose corners are all clear (the darkness inside its lit circle, a fog's faded edge)
    // would still be shaded pixel by pixel on a software rasteriser for nothing: they are left out,
    // the rest keep their order.
    uint32_t from = 0;
    for (uint32_t quad = 0; quad < usable; quad += 4) {
        const uint8_t* corner = bytes + size_t(quad) * stride + alpha;
        // With three quads of which the middle one is clear, this adds vertices 0 to 4, moves from
        // to 8, and the last call adds 8 to 12. Neighbouring clear quads give an empty range, for
        // which add does nothing.
        if ((corner[0] | corner[stride] | corner[2 * stride] | corner[3 * stride]) != 0) continue;
        add(from, quad);
        from = quad + 4;
    }
    add(from, usable);
}

// Runs the drawing with mHeldShape set, so drawRenderData sends its data to holdShape instead of
// the batch. The previous pointer is put back afterwards, which lets probes nest. rect is written
// only when the result is true.
bool RenderSystemDX8::drawsOneRectangle(const std::function<void()>& drawing, ClipRect& rect)
{
    HeldShape shape;
    HeldShape* outer = mHeldShape;
    mHeldShape = &shape;
    drawing();
    mHeldShape = outer;
    if (shape.quads != 1 || !shape.rectangle) return false;
    rect = shape.rect;
    return true;
}

void RenderSystemDX8::holdShape(const RenderData& data)
{
    HeldShape& shape = *mHeldShape;
    const uint32_t count = data.mVertexArray ? data.mVertexArray->count : 0;
    if (count == 0) return;
    const uint32_t stride = getVertexStride();
    bool ready = data.mPrimitiveKind == RenderData::Quads && count == 4 && stride != 0 &&
                 data.mVertexArray->bytes.size() >= size_t(count) * stride;
    for (const Texture* t : data.mTextures) ready = ready && (!t || t->isReady());
    // Anything else (lines, a partial quad, a texture still loading) is no single rectangle.
    shape.quads += ready ? 1 : 2;
    // Passes only for a first, suitable quad, which also guarantees that the vertex array read
    // below exists.
    if (shape.quads != 1) return;
    const uint8_t* bytes = data.mVertexArray->bytes.data();
    const uint32_t alpha = getVertexAttributeOffset(VF_DIFFUSE) + 3;
    bool opaqueCorners = true;
    // Asks only for alpha above 0 at each corner, not for full opacity.
    for (uint32_t k = 0; k < 4; ++k) opaqueCorners = opaqueCorners && bytes[size_t(k) * stride + alpha] > 0;
    shape.rectangle = opaqueCorners && quadRectangle(bytes, shape.rect);
}

// Cuts each quad and draws the survivors through drawRenderData. True means nothing is left to do,
// also when no quad survived; false means nothing was drawn and the caller has to clip another
// way.
bool RenderSystemDX8::drawClipped(const RenderData& data)
{
    if (!data.mVertexArray || data.mVertexArray->count == 0) return true;
    if (data.mPrimitiveKind != RenderData::Quads) return false;
    const uint32_t stride = getVertexStride();
    // A trailing partial quad is left out: 10 vertices count as 8.
    const uint32_t count = data.mVertexArray->count - data.mVertexArray->count % 4;
    const uint8_t* bytes = data.mVertexArray->bytes.data();
    if (stride == 0 || data.mVertexArray->bytes.size() < size_t(count) * stride) return false;
    // One scratch copy that borrows the textures, as for the alpha scale.
    static RenderData cut;
    if (!cut.mVertexArray) cut.mVertexArray = std::make_unique<VertexArray>();
    std::vector<uint8_t>& out = cut.mVertexArray->bytes;
    // Sized for the case where each quad survives, so the pointers taken below stay valid
    // throughout the loop.
    out.resize(size_t(count) * stride);
    uint32_t kept = 0;
    for (uint32_t q = 0; q < count; q += 4) {
        const uint8_t* quad = bytes + size_t(q) * stride;
        // Advances only with kept quads, so the survivors lie together in their original order.
        uint8_t* to = out.data() + size_t(kept) * stride;
        switch (clipQuad(quad, mRectClip, to)) {
        case QuadClip::Inside:
            std::memcpy(to, quad, size_t(stride) * 4);
            kept += 4;
            break;
        case QuadClip::Cut:
            kept += 4;
            break;
        case QuadClip::Outside:
            break;
        case QuadClip::Uncut:
            // Quads already copied or cut are simply abandoned. Drawing starts after the loop, so
            // the caller can still draw the whole data without doubling a part.
            return false;
        }
    }
    if (kept == 0) return true;
    cut.mVertexArray->count = kept;
    out.resize(size_t(kept) * stride);
    cut.mTextures = data.mTextures;
    cut.mPrimitiveKind = data.mPrimitiveKind;
    cut.mBlendMode = data.mBlendMode;
    cut.mAddressMode = data.mAddressMode;
    // Off during the nested call, or the cut copy would be sent here again; it is set back on
    // right after.
    mRectClipOn = false;
    drawRenderData(&cut);
    mRectClipOn = true;
    cut.mTextures.clear();
    return true;
}

// Appends to the key the modes, view, textures and vertices of one draw. Comparing the bytes of
// two keys then compares whole drawings, including the order of their draws.
void RenderSystemDX8::appendDrawingKey(const RenderData& data)
{
    std::vector<uint8_t>& key = *mDrawingKey;
    const auto append = [&key](const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        key.insert(key.end(), b, b + n);
    };
    const int32_t kinds[3] = {data.mBlendMode, data.mAddressMode, data.mPrimitiveKind};
    append(kinds, sizeof kinds);
    // The vertices do not reflect a change of view, so without it a moved view would give the same
    // key.
    append(&mView, sizeof mView);
    const uint32_t textures = uint32_t(data.mTextures.size());
    // Written ahead of the list so that the entries that follow cannot be taken for a list of
    // another length.
    append(&textures, sizeof textures);
    for (const Texture* t : data.mTextures) {
        const uintptr_t name = reinterpret_cast<uintptr_t>(t);
        // The pointer alone would miss a texture whose content changed in place; the version tells
        // the two apart.
        const uint64_t version = t ? t->getContentVersion() : 0;
        const uint8_t ready = t && t->isReady();
        append(&name, sizeof name);
        append(&version, sizeof version);
        append(&ready, 1);
        // Only ever lowered here, so a single render texture makes the whole drawing unstable
        // whatever follows.
        if (t && t->getUsage() == TU_RENDER_TEXTURE && mDrawingKeyStable) *mDrawingKeyStable = false;
    }
    const uint32_t count = data.mVertexArray ? data.mVertexArray->count : 0;
    if (mDrawingSummary) {
        const bool quads = data.mPrimitiveKind == RenderData::Quads;
        mDrawingSummary->quads += quads ? count / 4 : 0;
        // Combined with and, so one draw of another kind or blend clears it for the whole drawing.
        mDrawingSummary->plainAlphaQuads &= quads && data.mBlendMode == RenderData::BlendAlpha;
    }
    append(&count, sizeof count);
    if (count) append(data.mVertexArray->bytes.data(), data.mVertexArray->bytes.size());
}

// Appends vertices to the locked buffer, first closing the running batch if these cannot join it.
// The caller passes at most kMaxBatchVertices, in whole primitives, with the frame open.
void RenderSystemDX8::addVertices(const RenderData& data, const uint8_t* bytes, uint32_t count)
{
    gfx::Device* device = getDevice();
    Texture* first = data.mTextures.empty() ? nullptr : data.mTextures[0];
    // A reference, so assigning to it below updates the batch state itself.
    Texture*& batchTexture = mBatchState.mTextures[0];
    // Data without textures does not join, not even a batch that has none either. The vertex sum
    // keeps the copy below within one buffer's worth.
    const bool joins = !data.mTextures.empty() && mBatchTextureKnown && mBatchVertices + count <= kMaxBatchVertices &&
                       batchTexture == first && mBatchState.mBlendMode == data.mBlendMode &&
                       mBatchState.mPrimitiveKind == data.mPrimitiveKind &&
                       mBatchState.mAddressMode == data.mAddressMode;
    if (!joins) {
        // Comes before the state changes: the waiting vertices must be drawn with the texture and
        // modes they were added under.
        flush();
        // flush closes the frame when it cannot lock the buffer again, and then there is nowhere
        // to copy to.
        if (!mFrameOpen) return;
        // A new batch starts as opaque only if its texture's format has no alpha; the vertices
        // then have their say below.
        mBatchOpaque = first && first->getHandle() && !hasAlpha(first->getHandle()->getLevelDesc(0).format);
        if (data.mTextures.empty()) {
            device->setTexture(0, nullptr);
            batchTexture = nullptr;
            mBatchTextureKnown = true;
        } else if (!mBatchTextureKnown || first != batchTexture) {
            // Bound again when the known flag is down, even if the pointer matches, since the
            // device may then hold another texture.
            device->setTexture(0, first ? first->getHandle() : nullptr);
            batchTexture = first;
            mBatchTextureKnown = true;
        }
        if (data.mBlendMode != mBatchState.mBlendMode) {
            setBlendMode(data.mBlendMode);
            mBatchState.mBlendMode = data.mBlendMode;
        }
        if (data.mPrimitiveKind != mBatchState.mPrimitiveKind) mBatchState.mPrimitiveKind = data.mPrimitiveKind;
        if (data.mAddressMode != mBatchState.mAddressMode) {
            setTextureAddressMode(0, data.mAddressMode);
            mBatchState.mAddressMode = data.mAddressMode;
        }
    }
    const uint32_t stride = getVertexStride();
    const uint32_t alpha = getVertexAttributeOffset(VF_DIFFUSE) + 3;
    // Runs only while the batch is still opaque. One vertex below 255 settles it for the whole
    // batch, including data that joins later.
    for (uint32_t i = 0; i < count && mBatchOpaque; ++i) mBatchOpaque = bytes[size_t(i) * stride + alpha] == 0xFF;
    std::memcpy(mLockedVertices + size_t(mBatchVertices) * stride, bytes, size_t(count) * stride);
    mBatchVertices += count;
    mBatchQuads += data.mPrimitiveKind == RenderData::Quads ? count / 4 : count - 1;
}

// Draws the waiting vertices in one call, then locks the buffer afresh for the next batch. With
// nothing waiting it returns at once and the buffer stays locked.
void RenderSystemDX8::flush()
{
    if (mBatchVertices == 0) return;
    RenderDeviceState& st = *mState;
    // Without an open frame the waiting vertices are dropped, so they cannot leak into a later
    // frame.
    if (!mFrameOpen) {
        mBatchVertices = 0;
        mBatchQuads = 0;
        return;
    }
    gfx::Device* device = st.device.get();
    // The device must not draw from a locked buffer, hence the unlock here and the new lock at the
    // end.
    st.vertexBuffer->unlock();
    (st.onMainTarget ? st.mainTargetClear : st.targetClear) = false;
    mDrawCalls += 1;
    mTriangles += 2 * mBatchQuads;
    // Asked of the device at each flush, because render states can be changed directly between
    // batches.
    const bool unblended = mFrameShortcuts && mBatchOpaque && blendsToSource();
    if (unblended) {
        mUnblendedDrawCalls += 1;
        device->setRenderState(gfx::RenderState::AlphaBlendEnable, 0);
        device->setRenderState(gfx::RenderState::AlphaTestEnable, 0);
    }
    // Each quad is four vertices and two triangles: 3 quads draw 12 vertices as 6 triangles.
    if (mBatchState.mPrimitiveKind == RenderData::Quads)
        device->drawIndexedPrimitive(gfx::Primitive::TriangleList, 0, 4 * mBatchQuads, 0, 2 * mBatchQuads);
    else if (mBatchState.mPrimitiveKind == RenderData::Lines)
        device->drawPrimitive(gfx::Primitive::LineList, 0, mBatchVertices / 2);
    if (unblended) {
        // Setting both to 1 truly restores them, since blendsToSource returns true only when both
        // were 1.
        device->setRenderState(gfx::RenderState::AlphaBlendEnable, 1);
        device->setRenderState(gfx::RenderState::AlphaTestEnable, 1);
    }
    mBatchVertices = 0;
    mBatchQuads = 0;
    // Discard hands out fresh memory, so there is no wait for the device to finish with the
    // vertices just submitted. On failure the frame is closed, and later draws return early
    // instead of writing through a null pointer.
    if (gfx::failed(st.vertexBuffer->lock(0, 0, &mLockedVertices, gfx::LockFlag::Discard))) {
        mLockedVertices = nullptr;
        mFrameOpen = false;
    }
}

bool RenderSystemDX8::hasAlpha(gfx::Format format)
{
    // Formats not listed count as having alpha, which at worst forgoes the unblended shortcut.
    return format != gfx::Format::X8R8G8B8 && format != gfx::Format::L8;
}

bool RenderSystemDX8::blendsToSource() const
{
    // The fixed stage reads only texture and diffuse, so with both opaque its alpha is one, the
    // blend gives the source colour exactly and the alpha test passes: a pass without either is
    // cheaper on a software rasteriser and leaves the same pixels. A shader program may write any alpha.
    using namespace gfx;
    if (mShaderProgramSet || mBatchState.mBlendMode != RenderData::BlendAlpha) return false;
    Device* d = getDevice();
    uint32_t blend = 0, source = 0, dest = 0, test = 0, func = 0;
    if (failed(d->getRenderState(RenderState::AlphaBlendEnable, &blend)) ||
        failed(d->getRenderState(RenderState::SrcBlend, &source)) ||
        failed(d->getRenderState(RenderState::DestBlend, &dest)) ||
        failed(d->getRenderState(RenderState::AlphaTestEnable, &test)) ||
        failed(d->getRenderState(RenderState::AlphaFunc, &func)))
        return false;
    // An alpha of 255 passes GreaterEqual whatever the reference. Greater is not accepted, as it
    // would reject 255 against a reference of 255.
    return blend == 1 && test == 1 && source == Blend::SrcAlpha && dest == Blend::InvSrcAlpha &&
           (func == Cmp::GreaterEqual || func == Cmp::Always);
}

bool RenderSystemDX8::clearVerticesDrawNothing() const
{
    // The fixed stage's alpha is the diffuse alpha times (or just) something: a diffuse alpha of 0
    // gives 0, which the alpha test rejects before any blend, stencil or depth write.
    using namespace gfx;
    if (mShaderProgramSet) return false;
    Device* d = getDevice();
    uint32_t test = 0, func = 0, ref = 0, op = 0, arg1 = 0, arg2 = 0;
    // If a query fails, the answer is false and the clear quads are drawn as usual, which costs
    // time but not correctness.
    if (!d || failed(d->getRenderState(RenderState::AlphaTestEnable, &test)) ||
        failed(d->getRenderState(RenderState::AlphaFunc, &func)) ||
        failed(d->getRenderState(RenderState::AlphaRef, &ref)) ||
        failed(d->getTextureStageState(0, StageState::AlphaOp, &op)) ||
        failed(d->getTextureStageState(0, StageState::AlphaArg1, &arg1)) ||
        failed(d->getTextureStageState(0, StageState::AlphaArg2, &arg2)))
        return false;
    // The alpha test compares 8-bit values, so only the low byte of the reference matters.
    ref &= 0xFF;
    // Tells whether an alpha of 0 fails the test: GreaterEqual with reference 1 rejects it, with
    // reference 0 lets it through.
    const bool rejectsZero = test == 1 && ((func == Cmp::GreaterEqual && ref >= 1) || func == Cmp::Greater ||
                                           func == Cmp::Never || (func == Cmp::NotEqual && ref == 0) ||
                                           (func == Cmp::Equal && ref != 0));
    // Doubling or quadrupling a product of 0 still leaves 0, so these count as well.
    const bool modulates = op == TexOp::Modulate || op == TexOp::Modulate2x || op == TexOp::Modulate4x;
    const bool fromDiffuse = (modulates && (arg1 == TexArg::Diffuse || arg2 == TexArg::Diffuse)) ||
                             (op == TexOp::SelectArg1 && arg1 == TexArg::Diffuse) ||
                             (op == TexOp::SelectArg2 && arg2 == TexArg::Diffuse);
    return rejectsZero && fromDiffuse;
}

// Changes only the destination factor; the source factor stays as set elsewhere. An unknown mode
// leaves the device untouched.
void RenderSystemDX8::setBlendMode(int32_t mode)
{
    if (!getDevice()) return;
    using namespace gfx;
    uint32_t dest;
    switch (mode) {
        case RenderData::BlendAlpha: dest = Blend::InvSrcAlpha; break;
        case RenderData::BlendColor: dest = Blend::InvSrcColor; break;
        case RenderData::BlendAdd: dest = Blend::One; break;
        default: return;
    }
    getDevice()->setRenderState(RenderState::DestBlend, dest);
}

void RenderSystemDX8::setTextureAddressMode(uint32_t stage, int32_t mode)
{
    if (!getDevice()) return;
    using namespace gfx;
    // Modes other than mirror and clamp fall back to wrap, and the one choice applies to all three
    // texture axes.
    const uint32_t address = mode == RenderData::AddressMirror  ? TexAddress::Mirror
                             : mode == RenderData::AddressClamp ? TexAddress::Clamp
                                                                : TexAddress::Wrap;
    Device* d = getDevice();
    d->setTextureStageState(stage, StageState::AddressU, address);
    d->setTextureStageState(stage, StageState::AddressV, address);
    d->setTextureStageState(stage, StageState::AddressW, address);
}

} // namespace VX
