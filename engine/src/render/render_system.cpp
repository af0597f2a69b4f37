#include "render/render_system.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "core/config_manager.h"
#include "core/log_system.h"
#include "core/raise_error.h"
#include "render/render_host.h"
#include "render/render_sprites.h"
#include "render/texture.h"
#include "render/texture_manager.h"

namespace VX {

RenderSystem::RenderSystem(RenderHost* host) : RenderSystemDX8(host), mDistortionProgram(new ShaderProgram) {}

RenderSystem::~RenderSystem()
{
    releaseShaderProgram(mDistortionProgram);
    delete mDistortionProgram;
    mDistortionProgram = nullptr;
    // The slots' textures and sprites are left to the texture and sprite managers.
    releaseDevice();
}

void RenderSystem::destroySceneResources()
{
    RenderDeviceState& st = *mState;
    renderSprites::destroy(st.sceneSprite);
    renderSprites::destroy(mDistortionSprite);
    st.sceneSprite = nullptr;
    mDistortionSprite = nullptr;
}

void RenderSystem::createSceneResources()
{
    TextureManager* textures = TextureManager::getSingleton();
    RenderDeviceState& st = *mState;
    // The scene texture's size is chosen now, as a render texture of size 0 would choose it (the
    // smaller of the virtual screen and the viewport); the texture itself waits for the first frame
    // that draws its scene there. Like the distortion map: a full-screen texture costs the driver
    // its storage, and a scene drawn straight into the back buffer never reads it.
    gfx::Viewport viewport;
    if (gfx::Device* device = st.device.get()) device->getViewport(&viewport);
    st.sceneWidth = std::min(textures->getVirtualWidth(), viewport.width);
    st.sceneHeight = std::min(textures->getVirtualHeight(), viewport.height);
}

void RenderSystem::releaseIdleSceneTextures()
{
    // Inside a frame the scene, its stencil or the distortion may be in them.
    if (mFrameOpen) return;
    RenderDeviceState& st = *mState;
    TextureManager* textures = TextureManager::getSingletonPtr();
    if (!textures) return;
    destroySceneResources();
    textures->destroyTexture(st.sceneTexture);
    textures->destroyTexture(mDistortionTexture);
    st.sceneTexture = nullptr;
    mDistortionTexture = nullptr;
    // Between frames the back buffer's own depth surface is bound, never this one.
    if (!st.stencilOn && st.sceneDepthStencil) {
        st.sceneDepthStencil->release();
        st.sceneDepthStencil = nullptr;
    }
}

void RenderSystem::reset()
{
    RenderDeviceState& st = *mState;
    gfx::Device* device = st.device.get();
    if (!device) return;
    logMessage("Resetting DirectX device...");
    const bool cameBack = st.deviceLost;
    // A reset within a frame ends it: the locked buffer goes away below.
    mFrameOpen = false;
    mLockedVertices = nullptr;
    destroySceneResources();
    releaseSurfaces();
    TextureManager* textures = TextureManager::getSingleton();
    textures->destroyTexture(st.sceneTexture);
    textures->destroyTexture(mDistortionTexture);
    st.sceneTexture = nullptr;
    mDistortionTexture = nullptr;
    textures->deleteFreedTextures();
    device->setStreamSource(0, nullptr, getVertexStride());
    device->setIndices(nullptr, 0);
    releaseBuffers();
    textures->destroyDeviceTextures();

    WindowInfo& window = mHost->getWindowInfo();
    st.presentParameters.backBufferWidth = uint32_t(window.width);
    st.presentParameters.backBufferHeight = uint32_t(window.height);
    logMessage("RenderSystem::reset, mWndWidth %i, mWndHeight %i", int(window.width), int(window.height));
    const int32_t r = device->reset(&st.presentParameters);
    if (gfx::failed(r)) {
        logMessage("Failed to reset dx8 device");
        if (r == gfx::ErrOutOfVideoMemory)
            logMessage("error code: D3DERR_OUTOFVIDEOMEMORY");
        else if (r == gfx::ErrInvalidCall)
            logMessage("error code: D3DERR_INVALIDCALL");
        else if (r == gfx::ErrOutOfMemory)
            logMessage("error code: E_OUTOFMEMORY");
        else
            logMessage("error code: %i", int(r));
        raiseError("VX", "Failed to reset DX8 device.", "render_system_dx8", __LINE__);
    }
    textures->restoreDeviceTextures();
    createSceneResources();
    createDeviceObjects();
    // A device that came back from a loss gets time to settle. One just made, or reset for a new
    // window size or mode (the start makes two such resets before the logo), has nothing to wait for.
    if (cameBack) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    setDefaultStates();
    mTriangles = 0;
    mDrawCalls = 0;
    mUnblendedDrawCalls = 0;
    st.deviceLost = false;
    st.sceneInBackBuffer = false;
    st.sceneTextureWanted = false;
    st.onMainTarget = true;
    st.stencilOn = false;
    mShaderProgramSet = false;
    mBatchVertices = 0;
    mBatchQuads = 0;
    // The device holds its defaults now, whatever the batch state remembers.
    mBatchState.mBlendMode = kUnknown;
    mBatchState.mAddressMode = kUnknown;
    mBatchTextureKnown = false;

    renderSprites::destroy(mFadeSprite);
    mFadeSprite = renderSprites::createOver(nullptr);
    renderSprites::setColor(mFadeSprite, Color(0.0f, 0.0f, 0.0f, 1.0f));
    int32_t vw, vh;
    getVirtualSize(vw, vh);
    renderSprites::setSize(mFadeSprite, Vector2<float>(float(vw), float(vh)));
    notifyDeviceReset();
    logMessage("Resetting done.");
}

void RenderSystem::renderFrame()
{
    RenderDeviceState& st = *mState;
    gfx::Device* device = st.device.get();
    // A frame beginFrame skipped (lost device) has no scene to end; the queued work still runs.
    if (mFrameOpen && device) {
        device->setRenderState(gfx::RenderState::FillMode, gfx::Fill::Solid);
        if (mFadeSprite && mBrightness < 1.0f) {
            const uint32_t alpha = Color(0.0f, 0.0f, 0.0f, 1.0f - mBrightness).argb & 0xFF000000u;
            renderSprites::setColor(mFadeSprite, Color(alpha | (mFadeColour & 0x00FFFFFFu)));
            renderSprites::draw(mFadeSprite);
        }
        flush();
        Vector2<float> size, offset;
        float scale = 1.0f;
        getScreenViewport(size, offset, scale);
        mHost->adjustSceneBlit(size, offset);
        // A scene drawn into the back buffer is already where the blit would copy it; a blit
        // that moves or scales it copies from the texture.
        if (st.sceneInBackBuffer && !sceneBlitIsCopy(size, offset)) moveSceneToTexture();
        const bool blit = !st.sceneInBackBuffer;
        device->setRenderTarget(st.savedBackBuffer, st.savedDepthSurface);
        st.onMainTarget = false;
        const bool distort = blit && mPixelShader14Supported && mDistortionDrawn && mMainTargetActive;
        // The scene has no alpha: it covers what it overlaps whatever was there (a shader may
        // leave holes), so a window it covers whole needs no clear.
        const WindowInfo& window = mHost->getWindowInfo();
        const bool covered = !distort && st.sceneSprite && st.sceneTexture && st.sceneTexture->getHandle() &&
                             st.sceneTexture->getHandle()->getLevelDesc(0).format == gfx::Format::X8R8G8B8 &&
                             offset.x <= 0.0f && offset.y <= 0.0f &&
                             offset.x + size.x >= float(window.width) && offset.y + size.y >= float(window.height);
        // A blit that only copies (the scene moved to its texture for stencil work) is a copy.
        const bool copied = blit && !distort && copySceneToBackBuffer(size, offset);
        if (blit && !copied && !(mFrameShortcuts && covered))
            device->clear(gfx::ClearFlag::Target, 0x00000000u, 1.0f, 0);
        const RenderView remembered = mView;
        mView = RenderView{};
        setProjection(int32_t(window.width), int32_t(window.height));
        if (distort) applyDistortionShader();
        if (blit && !copied && st.sceneSprite) {
            renderSprites::setSize(st.sceneSprite, size);
            renderSprites::draw(st.sceneSprite, offset);
        }
        flush();
        if (distort) removeDistortionShader();
        mHost->drawCursor(scale);
        flush();
        if (mViewLocked)
            mView = remembered;  // setView ignores a locked view; the frame's own view must come back
        else
            setView(remembered);
        st.vertexBuffer->unlock();
        mLockedVertices = nullptr;
        device->endScene();
        mFrameOpen = false;
    }
    mDrawnArea = 0.0f;
    if (TextureManager* textures = TextureManager::getSingletonPtr()) textures->processPendingUploads();
    if (mFrameTextureSource) mFrameTextureSource->updateTextures();
    resetBatchState();
    mTriangles = 0;
    mDrawCalls = 0;
    mUnblendedDrawCalls = 0;
    mBatchVertices = 0;
    mBatchQuads = 0;
}

void RenderSystem::showPlainFrame(uint32_t argb)
{
    gfx::Device* device = getDevice();
    if (!device || mFrameOpen) return;
    // Between frames the window is the bound target.
    device->clear(gfx::ClearFlag::Target, argb, 1.0f, 0);
    present();
}

void RenderSystem::prepareLineGeometry()
{
    if (mLineGeometry.mVertexArray) return;
    mLineGeometry.mPrimitiveKind = RenderData::Lines;
    mLineGeometry.mBlendMode = RenderData::BlendKeep;
    mLineGeometry.mTextures.assign(1, nullptr);
    mLineGeometry.allocateVertices(2);
}

void RenderSystem::drawLine(const Vector2<float>& from, const Vector2<float>& to)
{
    const Color green(0.0f, 1.0f, 0.0f, 1.0f);
    drawColoredLine(from, to, green);
}

void RenderSystem::drawColoredLine(const Vector2<float>& from, const Vector2<float>& to, const Color& color)
{
    prepareLineGeometry();
    const uint32_t stride = getVertexStride();
    const uint32_t pos = getVertexAttributeOffset(VF_POSITION);
    const uint32_t diffuse = getVertexAttributeOffset(VF_DIFFUSE);
    uint8_t* bytes = mLineGeometry.mVertexArray->bytes.data();
    const float points[2][3] = {{from.x, from.y, 0.0f}, {to.x, to.y, 0.0f}};
    for (int i = 0; i < 2; ++i) {
        std::memcpy(bytes + i * stride + pos, points[i], sizeof points[i]);
        std::memcpy(bytes + i * stride + diffuse, &color.argb, 4);
    }
    drawRenderData(&mLineGeometry);
    flush();
}

} // namespace VX
