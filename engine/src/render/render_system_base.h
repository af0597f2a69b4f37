#pragma once
// The device-independent part of the render system: the batch state, statistics, view, fade,
// colour masks and the flags the frame path shares. See render_system.h for the whole.
#include <cstdint>
#include <memory>

#include "core/color.h"
#include "core/vector2.h"
#include "render/render_data.h"

namespace VX {

class RenderHost;
class Sprite;
class Texture;
struct RenderDeviceState;

// The 2D camera: position, scale and angle in degrees; identity 0, 0, 1, 1, 0.
struct RenderView {
    float x = 0.0f, y = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
    float angle = 0.0f;
};

class RenderSystemBase {
public:
    explicit RenderSystemBase(RenderHost* host);
    RenderSystemBase(const RenderSystemBase&) = delete;
    RenderSystemBase& operator=(const RenderSystemBase&) = delete;
    virtual ~RenderSystemBase();

    // Forgets the tracked batch state. The blend mode, stage-0 texture and address mode become
    // unknown, so that the next draw sends all three whatever the device holds.
    void resetBatchState();
    // Adds the on-screen area of a quad render data to the statistic (when enabled).
    void addDrawnArea(const RenderData& data);
    // Engine notification code 1 to every listener.
    void notifyDeviceReset();
    // Releases the texture lists and vertices of the batch state and the line geometry.
    void releaseBatches();

    RenderHost* mHost;
    std::unique_ptr<RenderDeviceState> mState;
    // Only its texture list, primitive kind, blend and address mode are used. A blend or address
    // mode of kUnknown, or mBatchTextureKnown false, means the device may hold anything.
    RenderData mBatchState;
    bool mBatchTextureKnown = false;
    RenderData mLineGeometry;
    uint8_t* mLockedVertices = nullptr;
    uint32_t mBatchQuads = 0;
    uint32_t mTriangles = 0;
    uint32_t mDrawCalls = 0;
    // Of this frame's draw calls, those of opaque batches drawn without blending.
    uint32_t mUnblendedDrawCalls = 0;
    RenderView mView;
    float mBrightness = 1.0f;
    // The colour a frame below full brightness fades to (its alpha is not used): black unless a
    // caller fades through a colour of its own, as the game's start does.
    uint32_t mFadeColour = 0xFF000000u;
    Sprite* mFadeSprite = nullptr;
    bool mPixelShader14Supported = false;
    bool mVertexShader11Supported = false;
    bool mViewLocked = false;
    bool mColorWriteMask[4] = {true, true, true, true};
    bool mPreviousColorWriteMask[4] = {true, true, true, true};
    uint32_t mBatchVertices = 0;
    // Every pixel of the batch so far is opaque: a texture without alpha, every vertex's alpha full.
    bool mBatchOpaque = false;
    bool mDistortionDrawn = false;
    bool mMainTargetActive = true;
    Texture* mDistortionTexture = nullptr;
    Sprite* mDistortionSprite = nullptr;
    float mDrawnArea = 0.0f;
    bool mStatisticsEnabled = false;
    // Set by beginFrame once the frame is prepared (device ready, buffer locked); drawing outside
    // an open frame is dropped.
    bool mFrameOpen = false;

    static constexpr int32_t kUnknown = -1;
    static constexpr uint32_t kMaxBatchVertices = 4000;
    static constexpr uint32_t kMaxBatchQuads = 1000;
};

} // namespace VX
