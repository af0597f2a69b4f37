#include "render/render_system_base.h"

#include <cmath>
#include <cstring>

#include "core/notification.h"
#include "render/render_system_dx8.h"

namespace VX {

RenderSystemBase::RenderSystemBase(RenderHost* host) : mHost(host) { resetBatchState(); }

RenderSystemBase::~RenderSystemBase() { releaseBatches(); }

void RenderSystemBase::resetBatchState()
{
    // The batch texture carries no reference: the list is overwritten, never released.
    mBatchState.mTextures.assign(1, nullptr);
    mBatchState.mPrimitiveKind = RenderData::Quads;
    // The device may hold any blend, texture and address mode from the previous frame (the scene
    // blit, the cursor): unknown makes the first draw send all three.
    mBatchState.mBlendMode = kUnknown;
    mBatchState.mAddressMode = kUnknown;
    mBatchTextureKnown = false;
}

namespace {

float triangleArea(const float* p0, const float* p1, const float* p2)
{
    float ax = p1[0] - p0[0], ay = p1[1] - p0[1];
    float bx = p2[0] - p0[0], by = p2[1] - p0[1];
    const float la = std::sqrt(ax * ax + ay * ay), lb = std::sqrt(bx * bx + by * by);
    if (la > 0.0f) { ax /= la; ay /= la; }
    if (lb > 0.0f) { bx /= lb; by /= lb; }
    const float dot = ax * bx + ay * by;
    const float angle = dot <= -1.0f ? 3.1415927f : (dot >= 1.0f ? 0.0f : std::acos(dot));
    return 0.5f * la * lb * std::sin(angle);
}

} // namespace

void RenderSystemBase::addDrawnArea(const RenderData& data)
{
    if (!mStatisticsEnabled || data.mPrimitiveKind != RenderData::Quads || !data.mVertexArray) return;
    const uint32_t count = data.mVertexArray->count;
    if (count % 2 != 0 || count < 4) return;
    const uint32_t stride = getVertexStride();
    const uint32_t pos = getVertexAttributeOffset(VF_POSITION);
    const uint8_t* bytes = data.mVertexArray->bytes.data();
    if (data.mVertexArray->bytes.size() < size_t(count) * stride) return;
    float area = 0.0f;
    for (uint32_t q = 0; q < count / 4; ++q) {
        float p[4][3];
        for (int k = 0; k < 4; ++k) std::memcpy(p[k], bytes + size_t(q * 4 + k) * stride + pos, sizeof p[k]);
        area += triangleArea(p[0], p[1], p[2]) + triangleArea(p[0], p[2], p[3]);
    }
    mDrawnArea += area * mView.scaleX * mView.scaleY;
}

void RenderSystemBase::notifyDeviceReset()
{
    if (EngineNotificationDispatcher* dispatcher = EngineNotificationDispatcher::getSingletonPtr())
        dispatcher->notify(NotificationEvent{NotificationEvent::DeviceReset});
}

void RenderSystemBase::releaseBatches()
{
    // The batch state holds its texture without a reference, so there is nothing to give back.
    mBatchState.mTextures.clear();
    mBatchState.mVertexArray.reset();
    mLineGeometry.releaseTextures();
    mLineGeometry.mVertexArray.reset();
}

} // namespace VX
