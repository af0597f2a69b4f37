// Render targets, shader programs and the distortion map.
#include <cstring>
#include <iterator>
#include <string>

#include "core/file_system.h"
#include "core/log_system.h"
#include "core/raise_error.h"
#include "render/render_system.h"
#include "render/render_sprites.h"
#include "render/texture.h"
#include "render/texture_manager.h"

namespace VX {

namespace {

// The surface comes back holding a reference that the caller has to release. A null texture, a
// missing handle or a failed lookup gives null, so check the result before releasing it.
gfx::Surface* levelOf(Texture* texture)
{
    gfx::Surface* level = nullptr;
    if (texture && texture->getHandle()) texture->getHandle()->getSurfaceLevel(0, &level);
    return level;
}

// A fresh render texture with a clamping sprite over it, sized to the virtual screen.
void makeTargetTexture(RenderTarget* target, int32_t format, uint32_t width, uint32_t height)
{
    TextureManager* textures = TextureManager::getSingleton();
    // The old texture and sprite go first, so pointers a holder kept to them are dead after this
    // call.
    if (target->mTexture) textures->destroyTexture(target->mTexture);
    renderSprites::destroy(target->mSprite);
    target->mTexture = textures->createRenderTexture(format, width, height);
    target->mSprite = renderSprites::createOver(target->mTexture);
    // Read back from the texture, because the size made need not be the size asked for.
    // acquireRenderTarget keeps the requested size separately for matching.
    target->mTextureWidth = target->mTexture->getWidth();
    target->mTextureHeight = target->mTexture->getHeight();
    int32_t vw, vh;
    RenderSystemDX8::getVirtualSize(vw, vh);
    renderSprites::setSize(target->mSprite, Vector2<float>(float(vw), float(vh)));
    renderSprites::setAddressMode(target->mSprite, RenderData::AddressClamp);
}

} // namespace

// Fills in the texture, sprite, sizes and depth flag only. The pool's own fields, such as mInUse
// and mAllocated, stay as they were.
int RenderSystemDX8::createRenderTarget(RenderTarget* target, int32_t format, uint32_t width, uint32_t height,
                                        bool depth)
{
    if (!target) return 1;
    makeTargetTexture(target, format, width, height);
    target->mDepth = depth;
    return 0;
}

int RenderSystemDX8::setRenderTarget(RenderTarget* target)
{
    // Geometry queued for the old target has to be drawn before the switch, or it would land in
    // the new one. The flush happens even when the checks below reject the call.
    flush();
    if (!getDevice() || !target || !target->mTexture || !target->mTexture->getHandle()) return 1;
    gfx::Surface* level = levelOf(target->mTexture);
    const int32_t r = getDevice()->setRenderTarget(level, target->mDepth ? sceneDepthStencil() : nullptr);
    // The device holds its own reference to a bound surface, so the one from levelOf can go at
    // once.
    if (level) level->release();
    // The state changes whether or not the device accepted the target. A newly bound target counts
    // as not clear until clearTarget has cleared its colour.
    mState->onMainTarget = false;
    mState->targetClear = false;
    return gfx::failed(r) ? 1 : 0;
}

int RenderSystemDX8::restoreMainRenderTarget()
{
    flush();
    // Stencil left on for the scene needs the scene texture's stencil.
    if (mState->stencilOn) {
        // The flag below must be set before bindMainTarget, which reads it to decide whether to
        // attach the depth-stencil. It is not lowered here, so later binds of the scene texture
        // attach it as well.
        moveSceneToTexture();
        mState->sceneStencilBound = true;
    }
    return bindMainTarget();
}

// Picks the back buffer or the scene texture by sceneInBackBuffer. It does not flush, so a caller
// that needs queued geometry in the old target flushes first, as restoreMainRenderTarget and
// endDistortion do.
int RenderSystemDX8::bindMainTarget()
{
    RenderDeviceState& st = *mState;
    gfx::Device* device = getDevice();
    if (!device) return 1;
    st.onMainTarget = true;
    st.targetClear = false;
    if (st.sceneInBackBuffer) return gfx::failed(device->setRenderTarget(st.savedBackBuffer, st.savedDepthSurface));
    gfx::Surface* level = levelOf(sceneTexture());
    if (!level) return 1;
    // The depth-stencil only once stencil work needs it: bound, it keeps the software rasteriser's
    // 8-bit path for screen-aligned sprites closed.
    const int32_t r = device->setRenderTarget(level, st.sceneStencilBound ? sceneDepthStencil() : nullptr);
    level->release();
    return gfx::failed(r) ? 1 : 0;
}

namespace {

// The surface the bound target draws into, with one reference.
gfx::Surface* boundSurface(gfx::Device* device)
{
    gfx::Surface* surface = nullptr;
    if (device) device->getRenderTarget(&surface);
    return surface;
}

bool sameSize(gfx::Surface* a, gfx::Surface* b)
{
    return a && b && a->getDesc().width == b->getDesc().width && a->getDesc().height == b->getDesc().height;
}

} // namespace

void RenderSystemDX8::clearTarget(uint32_t flags, uint32_t argb, float z, uint32_t stencil)
{
    flush();
    gfx::Device* device = getDevice();
    if (!device) return;
    const bool cleared = !gfx::failed(device->clear(flags, argb, z, stencil));
    // The lines below track off-screen targets only, and only a colour clear counts: clearing
    // depth or stencil alone leaves targetClear as it was. A failed colour clear marks the target
    // as not clear. The colour is kept because setDrawingKey writes it into the key.
    if (mState->onMainTarget || !(flags & gfx::ClearFlag::Target)) return;
    mState->targetClear = cleared;
    mState->targetClearColor = argb;
}

// Succeeds only with frame shortcuts on, the main target bound and still clear, and the device
// agreeing to drop its waiting clear. After that the target no longer counts as clear, so
// copyToTarget and canUsePicture refuse it.
bool RenderSystemDX8::leaveOutMainTargetClear()
{
    if (!mFrameShortcuts || !mState->onMainTarget || !isTargetClear()) return false;
    gfx::Device* device = getDevice();
    if (!device || !device->dropWaitingClear()) return false;
    mState->mainTargetClear = false;
    return true;
}

bool RenderSystemDX8::isTargetClear() const
{
    // Geometry still in the batch may be on its way to the target.
    const bool clear = mState->onMainTarget ? mState->mainTargetClear : mState->targetClear;
    return mFrameOpen && clear && mBatchVertices == 0;
}

// On failure width and height are left untouched. setDrawingKey relies on this and starts them at
// zero.
bool RenderSystemDX8::getTargetSize(uint32_t& width, uint32_t& height) const
{
    gfx::Surface* bound = boundSurface(getDevice());
    if (!bound) return false;
    width = bound->getDesc().width;
    height = bound->getDesc().height;
    bound->release();
    return true;
}

int RenderSystemDX8::copyTargetTo(RenderTarget* picture)
{
    // Queued geometry belongs in the picture, so it is drawn before the copy.
    flush();
    if (!mFrameOpen || !picture || !picture->mTexture) return 1;
    gfx::Surface* bound = boundSurface(getDevice());
    gfx::Surface* level = levelOf(picture->mTexture);
    // The copy does not scale: a 640x480 target and a 512x512 picture give 1. sameSize is also
    // false when either surface is null, which keeps the device from being used when there is
    // none.
    const bool copied = sameSize(bound, level) && getDevice()->copySurface(bound, level) == gfx::Ok;
    if (bound) bound->release();
    if (level) level->release();
    return copied ? 0 : 1;
}

int RenderSystemDX8::copyToTarget(RenderTarget* picture)
{
    // Unlike copyTargetTo this needs no flush, since isTargetClear already demands an empty batch.
    if (!isTargetClear() || !picture || !picture->mTexture) return 1;
    gfx::Surface* bound = boundSurface(getDevice());
    gfx::Surface* level = levelOf(picture->mTexture);
    const bool copied = sameSize(bound, level) && getDevice()->copySurface(level, bound) == gfx::Ok;
    if (bound) bound->release();
    if (level) level->release();
    // A refused or failed copy leaves the clear flag standing, so the caller can still draw onto a
    // clear target. After a successful copy, the flag of whichever target is bound goes down.
    if (!copied) return 1;
    (mState->onMainTarget ? mState->mainTargetClear : mState->targetClear) = false;
    return 0;
}

// A surface copy ignores shaders, stencil, colour mask and clipping, so with any of these in
// effect a copied picture could differ from the same drawing done normally. A drawing key being
// set also rules it out.
bool RenderSystemDX8::canUsePicture() const
{
    const bool colorMask = mColorWriteMask[0] && mColorWriteMask[1] && mColorWriteMask[2] && mColorWriteMask[3];
    return mFrameShortcuts && isTargetClear() && !mShaderProgramSet && !mState->stencilOn && colorMask &&
           !mDrawingKey && !mRectClipOn;
}

// Unlike canUsePicture this does not need a clear target. It needs the main target, the default
// view and a target of exactly the virtual size: a virtual 800x600 on a 1024x768 target is
// refused.
bool RenderSystemDX8::canLayPicture() const
{
    const bool colorMask = mColorWriteMask[0] && mColorWriteMask[1] && mColorWriteMask[2] && mColorWriteMask[3];
    const RenderView plain;
    const bool plainView = mView.x == plain.x && mView.y == plain.y && mView.scaleX == plain.scaleX &&
                           mView.scaleY == plain.scaleY && mView.angle == plain.angle;
    int32_t vw = 0, vh = 0;
    getVirtualSize(vw, vh);
    uint32_t width = 0, height = 0;
    // getTargetSize must come before the comparisons in this chain, because it fills in width and
    // height. The sizes are widened to 64 bits so that signed and unsigned values compare by
    // value.
    return mFrameShortcuts && mFrameOpen && mState->onMainTarget && !mShaderProgramSet && !mState->stencilOn &&
           colorMask && !mDrawingKey && !mRectClipOn && plainView && getTargetSize(width, height) && int64_t(width) == vw &&
           int64_t(height) == vh;
}

// The three pointers are kept, so what they point to must live until a call with a null key, which
// drops all three. A non-null key gets 12 bytes appended: the clear colour, then the target's
// width and height.
void RenderSystemDX8::setDrawingKey(std::vector<uint8_t>* key, bool* stable, DrawingSummary* summary)
{
    mDrawingKey = key;
    mDrawingKeyStable = key ? stable : nullptr;
    mDrawingSummary = key ? summary : nullptr;
    if (!key) return;
    // A picture shows its target's clear wherever the drawing leaves it: the same drawing over
    // another clear, or into a target of another size, is another picture.
    uint32_t target[3] = {mState->onMainTarget ? kFrameClearColor : mState->targetClearColor, 0, 0};
    getTargetSize(target[1], target[2]);
    const auto* bytes = reinterpret_cast<const uint8_t*>(target);
    key->insert(key->end(), bytes, bytes + sizeof target);
}

void RenderSystemDX8::moveSceneToTexture()
{
    RenderDeviceState& st = *mState;
    if (!st.sceneInBackBuffer) return;
    // Geometry still in the batch is not flushed: it lands in the scene texture, as it would have.
    gfx::Surface* level = levelOf(sceneTexture());
    getDevice()->copySurface(st.savedBackBuffer, level);
    if (level) level->release();
    // This must be lowered before bindMainTarget, which would otherwise bind the back buffer
    // again. If another target is bound, only the content moves, and the next bind of the main
    // target picks up the texture.
    st.sceneInBackBuffer = false;
    st.sceneTextureWanted = true;
    if (st.onMainTarget) bindMainTarget();
}

bool RenderSystemDX8::copySceneToBackBuffer(const Vector2<float>& size, const Vector2<float>& offset)
{
    RenderDeviceState& st = *mState;
    // Opaque on both sides: the copy moves the texture's unused alpha byte too.
    if (!mFrameShortcuts || !st.sceneTexture || !st.sceneTexture->getHandle() || !st.savedBackBuffer ||
        st.sceneTexture->getHandle()->getLevelDesc(0).format != gfx::Format::X8R8G8B8 ||
        st.savedBackBuffer->getDesc().format != gfx::Format::X8R8G8B8 || !sceneBlitIsCopy(size, offset))
        return false;
    gfx::Surface* level = levelOf(st.sceneTexture);
    const bool copied = level && !gfx::failed(getDevice()->copySurface(level, st.savedBackBuffer));
    if (level) level->release();
    mSceneBlitCopies += copied ? 1 : 0;
    return copied;
}

// The texture and its sprite are made on the first call that needs them. Without a device the
// result stays null.
Texture* RenderSystemDX8::sceneTexture()
{
    RenderDeviceState& st = *mState;
    if (!st.sceneTexture && st.device) {
        st.sceneTexture = TextureManager::getSingleton()->createRenderTexture(0, st.sceneWidth, st.sceneHeight);
        st.sceneSprite = renderSprites::createOver(st.sceneTexture);
    }
    return st.sceneTexture;
}

// Also made on first use. The render state keeps the reference, so callers bind the surface
// without releasing it. A failed creation leaves null, so the next call tries again, and targets
// are bound without a depth-stencil meanwhile.
gfx::Surface* RenderSystemDX8::sceneDepthStencil()
{
    RenderDeviceState& st = *mState;
    if (!st.sceneDepthStencil && st.device) {
        int32_t vw, vh;
        getVirtualSize(vw, vh);
        if (gfx::failed(st.device->createDepthStencilSurface(uint32_t(vw), uint32_t(vh), gfx::Format::D24S8, 0,
                                                            &st.sceneDepthStencil))) {
            logMessage("ERROR: Failed to create the scene depth-stencil %ix%i", int(vw), int(vh));
            st.sceneDepthStencil = nullptr;
        }
    }
    return st.sceneDepthStencil;
}

int RenderSystemDX8::createPixelShader(ShaderProgram* program, const char* source)
{
    if (!mPixelShader14Supported || !program || !source) return 1;
    // The old shader goes before the new source is assembled. Any failure below therefore leaves
    // the program without a pixel shader, and setShaderProgram then sets 0 for it.
    releasePixelShader(program);
    gfx::ShaderCode code;
    std::string errors;
    if (gfx::assembleShader(source, std::strlen(source), &code, &errors) != gfx::Ok) {
        logMessage("ERROR: Failed to create pixel shader: %s", errors.c_str());
        return 1;
    }
    if (gfx::failed(getDevice()->createPixelShader(code, &program->mPixelShader))) return 1;
    program->mPixelShaderCreated = true;
    return 0;
}

int RenderSystemDX8::createVertexShader(VertexShader* shader, const char* source)
{
    if (!mVertexShader11Supported || !shader || !source) return 1;
    releaseVertexShader(shader);
    gfx::ShaderCode code;
    std::string errors;
    if (gfx::assembleShader(source, std::strlen(source), &code, &errors) != gfx::Ok) {
        logMessage("ERROR: Failed to create vertex shader: %s", errors.c_str());
        return 1;
    }
    std::vector<gfx::DeclElement> declaration;
    // The declaration describes the configured vertex format to the shader. A format without one
    // raises an error instead of returning 1, and by then the old shader is already released.
    if (!vertexShaderDeclaration(getConfiguredVertexFormat(), &declaration))
        raiseError("VX", "Unknown vertex shader declaration!", "render_system_dx8", __LINE__);
    if (gfx::failed(getDevice()->createVertexShader(declaration, code, &shader->mHandle, mState->vertexShaderUsage)))
        return 1;
    shader->mCreated = true;
    return 0;
}

// Also returns 1 when there was nothing to release, which createPixelShader ignores. Handle and
// flag are reset even if the device is gone or the delete fails, so a handle is not deleted twice.
int RenderSystemDX8::releasePixelShader(ShaderProgram* program)
{
    if (!program || !program->mPixelShaderCreated) return 1;
    gfx::Device* device = getDevice();
    const int32_t r = device ? device->deletePixelShader(program->mPixelShader) : gfx::ErrInvalidCall;
    program->mPixelShader = 0;
    program->mPixelShaderCreated = false;
    return gfx::failed(r) ? 1 : 0;
}

int RenderSystemDX8::releaseVertexShader(VertexShader* shader)
{
    if (!shader || !shader->mCreated) return 1;
    gfx::Device* device = getDevice();
    const int32_t r = device ? device->deleteVertexShader(shader->mHandle) : gfx::ErrInvalidCall;
    shader->mHandle = 0;
    shader->mCreated = false;
    return gfx::failed(r) ? 1 : 0;
}

int RenderSystemDX8::setShaderProgram(ShaderProgram* program)
{
    flush();
    gfx::Device* device = getDevice();
    if (!device) return 1;
    const uint32_t pixel = program && program->mPixelShaderCreated ? program->mPixelShader : 0;
    // Direct3D 8 takes a vertex shader handle or a fixed-function format code in the same call, so
    // a missing vertex shader falls back to the format. A null program selects the fixed function
    // for both stages.
    const uint32_t vertex =
        program && program->mVertexShader.mCreated ? program->mVertexShader.mHandle : vertexFormatToFVF();
    // Both calls are made whatever the first returns.
    const bool pixelFailed = gfx::failed(device->setPixelShader(pixel));
    const bool vertexFailed = gfx::failed(device->setVertexShader(vertex));
    // A program with neither shader created counts as not set, and so does not block canUsePicture
    // or canLayPicture.
    mShaderProgramSet = pixel != 0 || vertex != vertexFormatToFVF();
    return pixelFailed || vertexFailed ? 1 : 0;
}

int RenderSystemDX8::resetShaderProgram()
{
    flush();
    gfx::Device* device = getDevice();
    if (!device) return 1;
    const bool pixelFailed = gfx::failed(device->setPixelShader(0));
    const bool vertexFailed = gfx::failed(device->setVertexShader(vertexFormatToFVF()));
    mShaderProgramSet = false;
    return pixelFailed || vertexFailed ? 1 : 0;
}

void RenderSystemDX8::beginDistortion()
{
    if (!mPixelShader14Supported || !mVertexShader11Supported || !mMainTargetActive) return;
    flush();
    // The distortion pass reads the scene from its texture (bound again by endDistortion).
    mState->onMainTarget = false;
    // onMainTarget is already down here, so this call moves the scene without binding the main
    // target, which would be replaced again just below.
    moveSceneToTexture();
    mState->targetClear = false;
    if (!mDistortionTexture) {
        mDistortionTexture = TextureManager::getSingleton()->createRenderTexture(0, 0, 0);
        mDistortionSprite = renderSprites::createOver(mDistortionTexture);
    }
    gfx::Surface* level = levelOf(mDistortionTexture);
    getDevice()->setRenderTarget(level, nullptr);
    if (level) level->release();
    // Only the first pass clears the map. While mDistortionDrawn stays set, later passes draw over
    // what is already there.
    if (!mDistortionDrawn) getDevice()->clear(gfx::ClearFlag::Target, 0x007F7FFFu, 1.0f, 0);
    int32_t vw, vh;
    getVirtualSize(vw, vh);
    setProjection(vw, vh);
    mDistortionDrawn = true;
}

void RenderSystemDX8::endDistortion()
{
    if (!mPixelShader14Supported || !mVertexShader11Supported || !mMainTargetActive) return;
    flush();
    // beginDistortion moved the scene into its texture, so this binds the texture and not the back
    // buffer.
    bindMainTarget();
    int32_t vw, vh;
    getVirtualSize(vw, vh);
    setProjection(vw, vh);
}

// With slot 0 in use and slot 1 idle, both 256x256, and slot 2 unallocated, a matching 256x256
// request gets slot 1, while 128x128 is made in slot 2. A reused slot keeps its old content, so
// the holder has to clear it. Null means every slot is allocated and no idle one matches.
RenderTarget* RenderSystem::acquireRenderTarget(uint32_t width, uint32_t height, bool depth, int32_t format)
{
    for (RenderTarget& slot : mRenderTargets) {
        if (!slot.mAllocated) {
            // Slots are allocated in order: every later slot is free too.
            makeTargetTexture(&slot, format, width, height);
            slot.mDepth = depth;
            slot.mInUse = true;
            slot.mAllocated = true;
            slot.mFormat = format;
            slot.mRequestedWidth = width;
            slot.mRequestedHeight = height;
            slot.mRequestedDepth = depth;
            return &slot;
        }
        if (!slot.mInUse && slot.mFormat == format && slot.mRequestedWidth == width && slot.mRequestedHeight == height &&
            slot.mRequestedDepth == depth) {
            slot.mInUse = true;
            return &slot;
        }
    }
    return nullptr;
}

void RenderSystem::releaseIdleRenderTargets()
{
    // From the end: an acquire takes every slot after the first unallocated one as free.
    for (auto slot = std::rbegin(mRenderTargets); slot != std::rend(mRenderTargets); ++slot) {
        if (!slot->mAllocated) continue;
        // Stopping at the last slot in use keeps the allocated slots together at the front. With
        // idle, in use, idle, only the third is freed.
        if (slot->mInUse) break;
        TextureManager::getSingleton()->destroyTexture(slot->mTexture);
        renderSprites::destroy(slot->mSprite);
        *slot = RenderTarget{};
    }
}

int RenderSystem::loadPixelShader(ShaderProgram* program, const char* fileName)
{
    if (!program || !fileName) return 1;
    std::unique_ptr<char[]> text;
    // An unreadable file returns before createPixelShader, so the program keeps the shader it had.
    // The text must end in a null character, since its length is taken with strlen.
    if (!FileSystem::getSingletonPtr() || FileSystem::getSingleton()->readFile(fileName, text) != 0) {
        logMessage("ERROR. Failed to shader file %s", fileName);
        return 1;
    }
    return createPixelShader(program, text.get());
}

int RenderSystem::loadVertexShader(VertexShader* shader, const char* fileName)
{
    if (!shader || !fileName) return 1;
    std::unique_ptr<char[]> text;
    if (!FileSystem::getSingletonPtr() || FileSystem::getSingleton()->readFile(fileName, text) != 0) {
        logMessage("ERROR. Failed to shader file %s", fileName);
        return 1;
    }
    return createVertexShader(shader, text.get());
}

int RenderSystem::releaseShaderProgram(ShaderProgram* program)
{
    if (!program) return 1;
    // Both releases run before their results are combined, so a failure of the first does not skip
    // the second. A program that only ever had a pixel shader gives 0 | 1 = 1.
    const int pixel = releasePixelShader(program);
    const int vertex = releaseVertexShader(&program->mVertexShader);
    program->mReady = false;
    return pixel | vertex;
}

void RenderSystem::applyDistortionShader()
{
    // This flushes first, so geometry queued earlier is drawn without the distortion. The map then
    // goes to stage 1, leaving stage 0 alone.
    setShaderProgram(mDistortionProgram);
    Texture* map = renderSprites::textureOf(mDistortionSprite);
    getDevice()->setTexture(1, map ? map->getHandle() : nullptr);
}

void RenderSystem::removeDistortionShader()
{
    getDevice()->setTexture(1, nullptr);
    flush();
    getDevice()->setPixelShader(0);
    getDevice()->setVertexShader(vertexFormatToFVF());
    mShaderProgramSet = false;
}

} // namespace VX
