/*
 * Creates the device, opens each frame and keeps the device's view, stencil and colour-write
 * states in step with the batch. init hands over to the derived class's reset once a device
 * exists; beginFrame then picks the back buffer or the scene texture as main target, clears it and
 * leaves the vertex buffer locked for batching. Most state changes flush first, because geometry
 * waiting in the batch must be drawn under the state it was added with. Stencil work on the main
 * target goes through bindSceneStencil, which takes the scene out of the back buffer. Rectangle
 * clips touch the device only once they fall back on a stencil mask.
 */
#include "render/render_system_dx8.h"

#include <cmath>
#include <cstring>

#include "core/config_manager.h"
#include "core/log_system.h"
#include "core/raise_error.h"
#include "core/timer_manager.h"
#include "render/drawn_quads.h"
#include "render/matrix4.h"
#include "render/render_host.h"
#include "render/render_system.h"
#include "render/texture.h"
#include "render/texture_manager.h"

namespace VX {

namespace {

// Fatal errors of the device code carry this source name.
[[noreturn]] void fatal(const char* description, int line)
{
    // The line comes in as an argument because __LINE__ written here would name this line for
    // every error.
    raiseError("VX", description, "render_system_dx8", line);
}

// Takes the pointer by reference so that the member itself becomes null; a second release of the
// same member then does nothing, and creation code can test for null.
template <class T>
void releaseAndClear(T*& object)
{
    if (object) object->release();
    object = nullptr;
}

} // namespace

// The state object exists from here on but holds no device, so getDevice returns null until init
// succeeds.
RenderSystemDX8::RenderSystemDX8(RenderHost* host) : RenderSystemBase(host)
{
    mState = std::make_unique<RenderDeviceState>();
    mIdentity = matrix4::identity();
}

// Also fine after an explicit releaseDevice: the pointers are null by then and each step skips
// them.
RenderSystemDX8::~RenderSystemDX8() { releaseDevice(); }

gfx::Device* RenderSystemDX8::getDevice() const { return mState ? mState->device.get() : nullptr; }

void RenderSystemDX8::getVirtualSize(int32_t& width, int32_t& height)
{
    const ConfigManager* config = ConfigManager::getSingletonPtr();
    if (config && config->mCurrentPlatform) {
        width = config->mCurrentPlatform->width;
        height = config->mCurrentPlatform->height;
    } else {
        // The application's own default when no platform is configured.
        width = 1024;
        height = 768;
    }
}

// A failed display mode query returns with a driver but no device; the other methods then find
// getDevice null and do nothing.
void RenderSystemDX8::init()
{
    RenderDeviceState& st = *mState;
    st.driver = gfx::createDriver(gfx::defaultBackend());
    if (!st.driver) fatal("Failed to initialize Direct3D8", __LINE__);

    gfx::DisplayMode mode;
    if (gfx::failed(st.driver->getAdapterDisplayMode(0, &mode))) return;

    WindowInfo& window = mHost->getWindowInfo();
    gfx::PresentParameters& pp = st.presentParameters;
    pp = gfx::PresentParameters{};
    pp.backBufferWidth = uint32_t(window.width);
    pp.backBufferHeight = uint32_t(window.height);
    pp.backBufferFormat = mode.format;
    pp.backBufferCount = 1;
    pp.multiSampleType = 0;
    // Direct3D 8 allows the copy swap effect only with a single back buffer, so this and the count
    // above change together.
    pp.swapEffect = gfx::SwapEffect::Copy;
    pp.deviceWindow.sdlWindow = window.window;
    pp.windowed = true;
    pp.enableAutoDepthStencil = true;
    // D16 has no stencil bits, which is why stencil work cannot stay in the back buffer.
    pp.autoDepthStencilFormat = gfx::Format::D16;
    pp.flags = 0;
    pp.fullScreenRefreshRate = 0;
    pp.presentationInterval = gfx::PresentInterval::Default;

    // The rasteriser starts its threads with the context: they must not inherit the main thread's pin.
    const UnpinnedScope unpinned;
    // Tries one way of vertex processing; the three attempts below share the same window and
    // parameters and differ only in the flags.
    auto create = [&](uint32_t flags) {
        return st.driver->createDevice(0, gfx::DeviceType::Hal, pp.deviceWindow, flags, &pp, &st.device) == gfx::Ok;
    };
    if (!create(gfx::CreateFlag::HardwareVertexProcessing)) {
        logMessage("ERROR: Failed to create d3d device with D3DCREATE_HARDWARE_VERTEXPROCESSING, trying "
                   "D3DCREATE_MIXED_VERTEXPROCESSING");
        if (!create(gfx::CreateFlag::MixedVertexProcessing)) {
            logMessage("ERROR: Failed to create d3d device with D3DCREATE_MIXED_VERTEXPROCESSING, trying "
                       "D3DCREATE_SOFTWARE_VERTEXPROCESSING");
            // Set before the last attempt, since a device that processes vertices in software
            // needs its vertex shaders created with this usage. The hardware and mixed devices
            // leave it at 0.
            st.vertexShaderUsage = gfx::Usage::SoftwareProcessing;
            if (!create(gfx::CreateFlag::SoftwareVertexProcessing)) {
                st.driver.reset();
                fatal("ERROR! Failed to create DirectX device.", __LINE__);
            }
        }
    }
    // The texture manager gets the device before reset, so that textures rebuilt there already
    // have one to be created on.
    if (TextureManager* textures = TextureManager::getSingletonPtr()) {
        int32_t vw, vh;
        getVirtualSize(vw, vh);
        textures->setDevice(st.device.get(), uint32_t(vw), uint32_t(vh));
    }
    logDeviceCaps();
    // The downcast holds only because the object really is a RenderSystem; init and beginFrame
    // must not run on a bare RenderSystemDX8.
    static_cast<RenderSystem*>(this)->reset();
}

// Does more than log: it sets the two shader support flags. If the display mode cannot be read
// they keep their earlier values, false at the start.
void RenderSystemDX8::logDeviceCaps()
{
    RenderDeviceState& st = *mState;
    gfx::DisplayMode mode;
    if (gfx::failed(st.driver->getAdapterDisplayMode(0, &mode))) return;
    gfx::Caps caps;
    st.device->getDeviceCaps(&caps);
    mPixelShader14Supported = caps.pixelShaderVersion >= gfx::pixelShaderVersion(1, 4);
    mVertexShader11Supported = caps.vertexShaderVersion >= gfx::vertexShaderVersion(1, 1);
    if (!mPixelShader14Supported) logMessage("WARNING! Pixel Shader 1.4 is not supported");
    if (!mVertexShader11Supported) logMessage("WARNING! Vertex Shader 1.1 is not supported");
    logMessage("Device Capabilities...");
    logMessage("  Pixel Shader 1.4: %s", mPixelShader14Supported ? "SUPPORTED" : "NOT SUPPORTED");
    logMessage("  Vertex Shader 1.1: %s", mVertexShader11Supported ? "SUPPORTED" : "NOT SUPPORTED");
    logMessage("  MaxTextureWidth: %i", int(caps.maxTextureWidth));
    logMessage("  MaxTextureHeight: %i", int(caps.maxTextureHeight));
    // The result is only logged; nothing is switched off when the format is missing.
    if (gfx::failed(st.driver->checkDeviceFormat(0, gfx::DeviceType::Hal, mode.format, gfx::Usage::DepthStencil,
                                                 gfx::ResourceType::Surface, gfx::Format::D24S8)))
        logMessage("WARNING! Depth-stencil texture is not supported.");
}

// Expects the old buffers to be released already, since the new pointers are written straight over
// the members.
void RenderSystemDX8::createDeviceObjects()
{
    RenderDeviceState& st = *mState;
    gfx::Device* device = st.device.get();
    const uint32_t stride = getVertexStride();
    const uint32_t fvf = vertexFormatToFVF();
    if (gfx::failed(device->createVertexBuffer(kMaxBatchVertices * stride, gfx::Usage::Dynamic, fvf,
                                               gfx::Pool::Default, &st.vertexBuffer)))
        fatal("Failed to create DirectX Vertex Buffer", __LINE__);
    // In Direct3D 8 a vertex format code passed here selects the fixed vertex pipeline for that
    // layout.
    device->setVertexShader(fvf);
    device->setStreamSource(0, st.vertexBuffer, stride);

    if (gfx::failed(device->createIndexBuffer(kMaxBatchQuads * 12, gfx::Usage::WriteOnly, gfx::Format::Index16,
                                              gfx::Pool::Default, &st.indexBuffer)))
        fatal("Failed to create DirectX Index Buffer", __LINE__);
    uint8_t* bytes = nullptr;
    // A reset that stopped here would leave the device without states or indices and say nothing.
    if (gfx::failed(st.indexBuffer->lock(0, 0, &bytes, 0))) fatal("Failed to lock DirectX Index Buffer", __LINE__);
    auto* indices = reinterpret_cast<uint16_t*>(bytes);
    // Each quad becomes two triangles sharing the diagonal from corner 0 to corner 2. Quad 1 has b
    // = 4 and gives 4, 5, 6 and 6, 7, 4. The last quad, 999, ends at vertex 3999, which matches
    // kMaxBatchVertices and fits 16 bits; at 12 bytes a quad the buffer takes 12000 bytes.
    for (uint32_t q = 0; q < kMaxBatchQuads; ++q) {
        const uint16_t b = uint16_t(4 * q);
        const uint16_t quad[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 3), b};
        for (int i = 0; i < 6; ++i) indices[q * 6 + i] = quad[i];
    }
    st.indexBuffer->unlock();
    device->setIndices(st.indexBuffer, 0);
}

void RenderSystemDX8::setDefaultStates()
{
    using namespace gfx;
    Device* d = mState->device.get();
    d->setRenderState(RenderState::CullMode, Cull::None);
    d->setRenderState(RenderState::Lighting, 0);
    d->setRenderState(RenderState::AlphaBlendEnable, 1);
    // Texture times vertex colour, for colour and alpha alike: a texel alpha of 0.5 under a vertex
    // alpha of 0.5 gives 0.25.
    d->setTextureStageState(0, StageState::ColorOp, TexOp::Modulate);
    d->setTextureStageState(0, StageState::ColorArg1, TexArg::Texture);
    d->setTextureStageState(0, StageState::ColorArg2, TexArg::Diffuse);
    d->setTextureStageState(0, StageState::AlphaOp, TexOp::Modulate);
    d->setTextureStageState(0, StageState::AlphaArg1, TexArg::Texture);
    d->setTextureStageState(0, StageState::AlphaArg2, TexArg::Diffuse);
    d->setTextureStageState(0, StageState::MipFilter, TexFilter::Linear);
    d->setTextureStageState(0, StageState::MagFilter, TexFilter::Linear);
    d->setTextureStageState(0, StageState::MinFilter, TexFilter::Linear);
    d->setRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    d->setRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    d->setRenderState(RenderState::ZWriteEnable, 0);
    d->setRenderState(RenderState::ZEnable, 0);
    // With reference 1 and greater-or-equal, a pixel of alpha 0 is dropped and one of 1/255 stays.
    // Dropped pixels also leave the stencil alone, so a textured mask marks only where it is not
    // clear.
    d->setRenderState(RenderState::AlphaTestEnable, 1);
    d->setRenderState(RenderState::AlphaRef, 1);
    d->setRenderState(RenderState::AlphaFunc, Cmp::GreaterEqual);
    d->setRenderState(RenderState::StencilEnable, 0);
}

void RenderSystemDX8::releaseDeviceObjects()
{
    releaseSurfaces();
    releaseBuffers();
}

// The saved surfaces are references to the device's own back buffer and depth surface; Direct3D 8
// refuses to reset a device while they are held. beginFrame fetches them again when they are null.
void RenderSystemDX8::releaseSurfaces()
{
    releaseAndClear(mState->savedBackBuffer);
    releaseAndClear(mState->savedDepthSurface);
    releaseAndClear(mState->sceneDepthStencil);
}

void RenderSystemDX8::releaseBuffers()
{
    releaseAndClear(mState->vertexBuffer);
    releaseAndClear(mState->indexBuffer);
}

// Works from the dependants down: buffers and surfaces, textures, device, driver. The frame is
// closed and the locked pointer dropped first, because that memory goes away with the vertex
// buffer.
void RenderSystemDX8::releaseDevice()
{
    if (!mState) return;
    mFrameOpen = false;
    mLockedVertices = nullptr;
    releaseDeviceObjects();
    if (mState->device) {
        // Textures must not keep device objects beyond the device.
        if (TextureManager* textures = TextureManager::getSingletonPtr())
            if (textures->getDevice() == mState->device.get()) textures->setDevice(nullptr, 0, 0);
    }
    mState->device.reset();
    mState->driver.reset();
}

// Only notes a lost device; the recovery waits for the next beginFrame. Other failures are just
// returned.
int32_t RenderSystemDX8::present()
{
    gfx::Device* device = getDevice();
    if (!device) return gfx::ErrInvalidCall;
    const int32_t r = device->present();
    if (r == gfx::ErrDeviceLost) mState->deviceLost = true;
    return r;
}

// Every early return leaves mFrameOpen false, so drawing until the next successful beginFrame is
// dropped.
void RenderSystemDX8::beginFrame()
{
    RenderDeviceState& st = *mState;
    mFrameOpen = false;
    gfx::Device* device = st.device.get();
    if (!device) return;
    if (st.deviceLost) {
        logMessage("DEVICE LOST!");
        const int32_t r = device->testCooperativeLevel();
        // Still lost means nothing can be rebuilt yet; the flag stays set and the next frame asks
        // again.
        if (r == gfx::ErrDeviceLost) return;
        if (r == gfx::ErrDeviceNotReset) static_cast<RenderSystem*>(this)->reset();
    }
    // Fetched before bindMainTarget, while the window's own surfaces are still bound; afterwards
    // the device could return the scene texture's instead.
    if (!st.savedBackBuffer) device->getRenderTarget(&st.savedBackBuffer);
    if (!st.savedDepthSurface) device->getDepthStencilSurface(&st.savedDepthSurface);
    Vector2<float> size, offset;
    float scale = 1.0f;
    getScreenViewport(size, offset, scale);
    // Decided before binding, since bindMainTarget goes by these flags. The wish for the texture
    // is used up here and lasts one frame unless something sets it again.
    st.sceneInBackBuffer = mFrameShortcuts && !st.sceneTextureWanted && sceneBlitIsCopy(size, offset);
    st.sceneTextureWanted = false;
    st.sceneStencilBound = st.stencilOn;
    bindMainTarget();
    // Direct3D fails a clear that asks for depth when no depth surface is bound, and the colour
    // clear would be lost with it.
    const bool depthBound = st.sceneInBackBuffer ? st.savedDepthSurface != nullptr : st.sceneStencilBound;
    device->clear(gfx::ClearFlag::Target | (depthBound ? gfx::ClearFlag::ZBuffer : 0u), kFrameClearColor, 1.0f, 0);
    int32_t vw, vh;
    getVirtualSize(vw, vh);
    setProjection(vw, vh);
    device->beginScene();
    // Discard hands out fresh memory, so the CPU need not wait for draws still reading the old
    // contents. On failure the scene begun above is ended again to keep the pair balanced.
    if (!st.vertexBuffer || gfx::failed(st.vertexBuffer->lock(0, 0, &mLockedVertices, gfx::LockFlag::Discard))) {
        mLockedVertices = nullptr;
        device->endScene();
        return;
    }
    mTriangles = 0;
    mDrawCalls = 0;
    mDistortionDrawn = false;
    device->setRenderState(gfx::RenderState::FillMode, gfx::Fill::Solid);
    st.mainTargetClear = true;
    mFrameOpen = true;
}

// Asks that texture, back buffer, window and virtual screen all have one size and that the blit
// has no offset. A 1024x768 scene in a 1024x768 window qualifies; in a 1280x768 window it is
// centred at x = 128 and does not.
bool RenderSystemDX8::sceneBlitIsCopy(const Vector2<float>& size, const Vector2<float>& offset) const
{
    const RenderDeviceState& st = *mState;
    // Not yet made, the texture is judged by the size it will have.
    if ((st.sceneTexture && !st.sceneTexture->getHandle()) || !st.savedBackBuffer) return false;
    const gfx::SurfaceDesc window = st.savedBackBuffer->getDesc();
    const WindowInfo& info = mHost->getWindowInfo();
    const uint32_t w = st.sceneTexture ? st.sceneTexture->getWidth() : st.sceneWidth;
    const uint32_t h = st.sceneTexture ? st.sceneTexture->getHeight() : st.sceneHeight;
    if (w == 0 || h == 0) return false;
    int32_t vw, vh;
    getVirtualSize(vw, vh);
    return offset.x == 0.0f && offset.y == 0.0f && size.x == float(w) && size.y == float(h) && window.width == w &&
           window.height == h && uint32_t(vw) == w && uint32_t(vh) == h && uint32_t(info.width) == w &&
           uint32_t(info.height) == h;
}

// A view equal to the current one within a tiny tolerance is ignored, which saves a flush and
// keeps the batch together. A locked view ignores the call altogether.
void RenderSystemDX8::setView(const RenderView& view)
{
    if (mViewLocked) return;
    const float eps = 1.1920929e-07f;
    const float dx = mView.x - view.x, dy = mView.y - view.y;
    const float sx = mView.scaleX - view.scaleX, sy = mView.scaleY - view.scaleY;
    if (std::sqrt(dx * dx + dy * dy) <= eps && std::fabs(mView.angle - view.angle) <= eps &&
        std::sqrt(sx * sx + sy * sy) <= eps)
        return;
    // Waiting vertices belong to the old view, and the transform applies to the whole batch when
    // it is drawn.
    flush();
    mView = view;
    int32_t vw, vh;
    getVirtualSize(vw, vh);
    setProjection(vw, vh);
}

void RenderSystemDX8::setProjection(int32_t width, int32_t height)
{
    using namespace matrix4;
    const float w = float(width), h = float(height);
    // Flips y, as the virtual screen counts downwards, and moves the screen centre to the origin
    // so that scale and rotation turn about it. At 1024x768 with the identity view, (0, 0) becomes
    // (-512, 384).
    gfx::Matrix view = multiply(scaling(1.0f, -1.0f, 1.0f), translation(mView.x - w / 2, h / 2 - mView.y, 0.0f));
    view = multiply(view, scaling(mView.scaleX, mView.scaleY, 1.0f));
    view = multiply(view, rotationZ(mView.angle * 0.0174532924f));
    // Moves the centre back with the half-pixel shift that lines texels up with pixels in Direct3D
    // 8. The point above ends at (-0.5, 768.5), half a pixel outside the top left corner.
    view = multiply(view, translation(w / 2 - 0.5f, h / 2 + 0.5f, 0.0f));
    const gfx::Matrix projection = orthoOffCenterLH(0.0f, w, 0.0f, h, 0.0f, 128.0f);
    const gfx::Matrix vp = multiply(view, projection);
    mState->viewProjection = vp;
    if (gfx::Device* device = getDevice()) {
        // The projection slot carries view and projection together, so the view slot must stay
        // identity or the view would apply twice.
        device->setTransform(gfx::TransformKind::Projection, vp);
        device->setTransform(gfx::TransformKind::View, identity());
    }
    mViewProjectionTransposed = transpose(vp);
    mIdentity = identity();
}

// From here on drawing marks the stencil with 1 and shows no colour. The colour mask stays off
// until the caller sets it again through setColorWriteMask; neither beginStencilTest nor
// disableStencil does so.
void RenderSystemDX8::beginStencilWrite()
{
    if (!getDevice()) return;  // init found no display mode
    using namespace gfx;
    flush();
    // The back buffer has no stencil: the scene moves to its texture, whose depth-stencil has one.
    if (mState->onMainTarget) bindSceneStencil();
    mState->stencilOn = true;
    Device* d = getDevice();
    d->setRenderState(RenderState::StencilEnable, 1);
    d->setRenderState(RenderState::StencilFunc, Cmp::Always);
    d->setRenderState(RenderState::StencilRef, 1);
    d->setRenderState(RenderState::StencilMask, 0xFFFFFFFFu);
    d->setRenderState(RenderState::StencilWriteMask, 0xFFFFFFFFu);
    d->setRenderState(RenderState::StencilZFail, StencilOp::Keep);
    d->setRenderState(RenderState::StencilFail, StencilOp::Keep);
    d->setRenderState(RenderState::StencilPass, StencilOp::Replace);
    flush();
    d->setRenderState(RenderState::ColorWriteEnable, 0);
    // Keeps the mask in effect so that it can be restored. Restore it before another stencil
    // write, or the saved mask becomes the all-off one.
    for (int i = 0; i < 4; ++i) {
        mPreviousColorWriteMask[i] = mColorWriteMask[i];
        mColorWriteMask[i] = false;
    }
}

// Sets only the comparison and relies on the reference 1 and the masks left by beginStencilWrite:
// pixels show where the stencil holds 1. The replace operation still in force writes 1 over 1
// there and changes nothing.
void RenderSystemDX8::beginStencilTest()
{
    if (!getDevice()) return;  // init found no display mode
    flush();
    if (mState->onMainTarget) bindSceneStencil();
    mState->stencilOn = true;
    getDevice()->setRenderState(gfx::RenderState::StencilEnable, 1);
    getDevice()->setRenderState(gfx::RenderState::StencilFunc, gfx::Cmp::Equal);
}

// The flush comes while the test is still on, so geometry batched under the mask is cut by it. The
// scene stays in its texture with the depth-stencil bound.
void RenderSystemDX8::disableStencil()
{
    if (!getDevice()) return;  // init found no display mode
    flush();
    mState->stencilOn = false;
    getDevice()->setRenderState(gfx::RenderState::StencilEnable, 0);
}

void RenderSystemDX8::clearStencil()
{
    if (!getDevice()) return;  // init found no display mode
    // Without a flush: geometry still in the batch is drawn after the clear.
    if (mState->onMainTarget) bindSceneStencil();
    getDevice()->clear(gfx::ClearFlag::Stencil, 0, 1.0f, 0);
}

// Stores the rectangle only; the device is first touched if some drawing cannot be cut.
void RenderSystemDX8::beginRectClip(const ClipRect& rect)
{
    mRectClip = rect;
    mRectClipOn = true;
    mRectClipMasked = false;
}

// If the mask was never needed there is no stencil state to undo, and the batch goes on without a
// flush.
void RenderSystemDX8::endRectClip()
{
    mRectClipOn = false;
    if (!mRectClipMasked) return;
    mRectClipMasked = false;
    disableStencil();
}

// Switches from cutting quads to a stencil mask in the middle of a clip: clear the stencil, draw
// the rectangle into it without colour, restore the colour mask, then test against it.
void RenderSystemDX8::maskRectClip()
{
    mRectClipMasked = true;
    if (!getDevice()) return;  // init found no display mode
    // What was cut so far stays; the stencil takes over from here.
    flush();
    // clearStencil does not flush, so the flush above has to come first.
    clearStencil();
    beginStencilWrite();
    RenderData quad;
    quad.allocateVertices(4);
    const uint32_t stride = getVertexStride();
    const uint32_t position = getVertexAttributeOffset(VF_POSITION);
    const uint32_t diffuse = getVertexAttributeOffset(VF_DIFFUSE);
    const float xs[4] = {mRectClip.left, mRectClip.right, mRectClip.right, mRectClip.left};
    const float ys[4] = {mRectClip.top, mRectClip.top, mRectClip.bottom, mRectClip.bottom};
    // Full alpha passes the alpha test, so the whole rectangle gets marked; the white itself stays
    // invisible while colour writes are off.
    const uint32_t white = 0xFFFFFFFFu;
    for (uint32_t k = 0; k < 4; ++k) {
        uint8_t* v = quad.mVertexArray->bytes.data() + size_t(k) * stride;
        std::memcpy(v + position, &xs[k], sizeof(float));
        std::memcpy(v + position + 4, &ys[k], sizeof(float));
        std::memcpy(v + diffuse, &white, sizeof white);
    }
    const bool masked = mRectClipOn;
    // The clip is off while the mask quad is drawn, so that it takes the plain path and is not
    // itself treated as clipped drawing.
    mRectClipOn = false;
    {
        const AlphaScale whole{AlphaScale::Whole{}};
        drawRenderData(&quad);
    }
    mRectClipOn = masked;
    flush();
    disableStencil();
    // beginStencilWrite saved the mask here. The four values are passed by value, so
    // setColorWriteMask may overwrite the array while it restores them.
    const bool* previous = mPreviousColorWriteMask;
    setColorWriteMask(previous[0], previous[1], previous[2], previous[3]);
    beginStencilTest();
}

void RenderSystemDX8::bindSceneStencil()
{
    // Remembers the old flag, since it is set before the binding as in beginFrame. A scene already
    // in its texture with the stencil bound needs no second bind.
    const bool bound = mState->sceneStencilBound;
    mState->sceneStencilBound = true;
    if (mState->sceneInBackBuffer)
        moveSceneToTexture();  // binds the texture with it
    else if (!bound)
        bindMainTarget();
}

// Remembers one earlier mask only: after two calls in a row the previous mask is the one set by
// the first. The flush keeps waiting geometry under the old mask.
void RenderSystemDX8::setColorWriteMask(bool red, bool green, bool blue, bool alpha)
{
    if (!getDevice()) return;  // init found no display mode
    using namespace gfx;
    flush();
    const uint32_t mask = (red ? ColorWrite::Red : 0) | (green ? ColorWrite::Green : 0) |
                          (blue ? ColorWrite::Blue : 0) | (alpha ? ColorWrite::Alpha : 0);
    getDevice()->setRenderState(RenderState::ColorWriteEnable, mask);
    const bool next[4] = {red, green, blue, alpha};
    for (int i = 0; i < 4; ++i) {
        mPreviousColorWriteMask[i] = mColorWriteMask[i];
        mColorWriteMask[i] = next[i];
    }
}

} // namespace VX
