#include "video/video_surface.h"

#include "core/file.h"
#include "render/render_system.h"
#include "render/texture.h"
#include "render/texture_manager.h"

#include <cmath>

namespace VX {

VideoSurface::VideoSurface()
{
    mClock.reset();
    RenderSystem* renderer = RenderSystem::getSingletonPtr();
    mShaderPath = false;
    if (renderer && renderer->getDevice()) {
        mOwnsProgram = true;
        mShaderPath = renderer->loadPixelShader(&mProgram, "yuv2rgb_ps") == 0 &&
                      renderer->loadVertexShader(&mProgram.mVertexShader, "yuv2rgb_vs") == 0;
        mProgram.mReady = mShaderPath;
    }
}

VideoSurface::VideoSurface(bool shaderPath) : mShaderPath(shaderPath)
{
    mClock.reset();
}

VideoSurface::~VideoSurface()
{
    if (isPlaying())
        close();
    {
        ScopedLock planes(mPlaneMutex);
        ScopedLock draw(mDrawMutex);
        mRgba.free();
        mLuma.free();
        mChroma.free();
    }
    if (mOwnsProgram)
        if (RenderSystem* renderer = RenderSystem::getSingletonPtr())
            renderer->releaseShaderProgram(&mProgram);
}

int VideoSurface::open(File* file)
{
    ScopedLock lock(mStreamMutex);
    if (mStream.open(file) != 0)
        return 1;
    mWidth = mStream.width();
    mHeight = mStream.height();
    mTime.store(0.0f, std::memory_order_release);
    mAccumulated = 0.0f;
    mFramesDecoded.store(0, std::memory_order_release);
    mFrameRate = mStream.frameRate();
    mFinished.store(false, std::memory_order_release);
    mRunning.store(true, std::memory_order_release);
    mPlaying.store(true, std::memory_order_release);
    mClock.reset();

    ScopedLock planes(mPlaneMutex);
    if (mShaderPath) {
        if (!mLuma.buffer)
            mLuma.allocate(VideoPlaneKind::Luma, mWidth, mHeight);
        if (!mChroma.buffer)
            mChroma.allocate(VideoPlaneKind::Chroma, mWidth, mHeight);
        createPlaneTextures(mLuma);
        createPlaneTextures(mChroma);
    } else {
        if (!mRgba.buffer)
            mRgba.allocate(VideoPlaneKind::Rgba, mWidth, mHeight);
        createPlaneTextures(mRgba);
    }
    ScopedLock draw(mDrawMutex);
    mSize = Vector2<float>(float(mWidth), float(mHeight));
    return 0;
}

void VideoSurface::close()
{
    ScopedLock lock(mStreamMutex);
    mStream.close();
    {
        // Plane then draw, so that the main thread never reads a plane being freed.
        ScopedLock planes(mPlaneMutex);
        ScopedLock draw(mDrawMutex);
        mRgba.free();
        mLuma.free();
        mChroma.free();
    }
    mPlaying.store(false, std::memory_order_release);
    mFinished.store(false, std::memory_order_release);
}

void VideoSurface::endStream()
{
    close();
    mFinished.store(true, std::memory_order_release);
}

void VideoSurface::resumeClock()
{
    ScopedLock lock(mStreamMutex);
    mClock.reset();
    mRunning.store(true, std::memory_order_release);
}

void VideoSurface::pauseClock()
{
    ScopedLock lock(mStreamMutex);
    mAccumulated += mClock.getElapsedSeconds();
    mRunning.store(false, std::memory_order_release);
}

void VideoSurface::step()
{
    ScopedLock lock(mStreamMutex);
    if (!isPlaying() || isFinished())
        return;
    advanceTo(mClock.getElapsedSeconds() + mAccumulated);
}

void VideoSurface::advanceTo(float time)
{
    ScopedLock lock(mStreamMutex);
    if (!isPlaying() || isFinished())
        return;
    mTime.store(time, std::memory_order_release);
    if (float(getFramesDecoded()) < time * mFrameRate)
        decodeFrame();
}

bool VideoSurface::decodeFrame()
{
    ScopedLock lock(mStreamMutex);
    if (!isPlaying() || isFinished())
        return false;
    if (!mShaderPath) {
        // The CPU path keeps one RGBA buffer: wait until the last frame went to its texture.
        ScopedLock planes(mPlaneMutex);
        if (mRgba.newData)
            return false;
    }
    yuv_buffer yuv{};
    const TheoraStream::Frame result = mStream.decodeNext(yuv);
    YuvFrame frame{yuv.y, yuv.u, yuv.v, yuv.y_width, yuv.y_height, yuv.y_stride,
                   yuv.uv_width, yuv.uv_height, yuv.uv_stride};
    if (result != TheoraStream::Frame::Decoded || !frameFitsPlanes(frame, mWidth, mHeight)) {
        endStream();
        return false;
    }
    {
        ScopedLock planes(mPlaneMutex);
        if (mShaderPath)
            copyYuvPlanes(frame, mLuma, mChroma);
        else
            convertYuvToRgba(frame, mRgba);
    }
    mFramesDecoded.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

VideoPlane& VideoSurface::plane(VideoPlaneKind kind)
{
    return kind == VideoPlaneKind::Luma ? mLuma : kind == VideoPlaneKind::Chroma ? mChroma : mRgba;
}

std::vector<std::uint8_t> VideoSurface::takePlane(VideoPlaneKind kind, bool* hadNewData)
{
    ScopedLock planes(mPlaneMutex);
    VideoPlane& p = plane(kind);
    if (hadNewData)
        *hadNewData = p.newData;
    p.newData = false;
    if (!p.buffer)
        return {};
    return std::vector<std::uint8_t>(p.buffer.get(), p.buffer.get() + p.size);
}

std::uint32_t VideoSurface::getPlaneWidth(VideoPlaneKind kind)
{
    ScopedLock planes(mPlaneMutex);
    return plane(kind).buffer ? plane(kind).width : 0;
}

std::uint32_t VideoSurface::getPlaneHeight(VideoPlaneKind kind)
{
    ScopedLock planes(mPlaneMutex);
    return plane(kind).buffer ? plane(kind).height : 0;
}

int VideoSurface::createPlaneTextures(VideoPlane& target)
{
    ScopedLock draw(mDrawMutex);
    TextureManager* manager = TextureManager::getSingletonPtr();
    // A plane without all its textures is never marked ready, so nothing draws from it.
    target.ready = false;
    if (!manager)
        return 1;
    for (Texture*& texture : target.textures) {
        if (!texture)
            texture = manager->createEmptyTexture(nextPowerOfTwo(target.width), nextPowerOfTwo(target.height),
                                                  target.textureFormat());
        if (!texture)
            return 1;
    }
    target.current = 0;
    target.ready = true;
    return 0;
}

void VideoSurface::uploadPlane(VideoPlane& target)
{
    if (!target.newData || !target.ready)
        return;
    target.current = (target.current + 1) % 3;
    target.textures[target.current]->copyPixels(target.buffer.get(), target.copyLayout(), target.width,
                                                 target.height);
    target.newData = false;
}

void VideoSurface::uploadTextures()
{
    ScopedLock planes(mPlaneMutex);
    ScopedLock draw(mDrawMutex);
    if (mShaderPath) {
        uploadPlane(mLuma);
        uploadPlane(mChroma);
    } else {
        uploadPlane(mRgba);
    }
}

Texture* VideoSurface::getCurrentTexture(VideoPlaneKind kind)
{
    ScopedLock planes(mPlaneMutex);
    ScopedLock draw(mDrawMutex);
    const VideoPlane& p = plane(kind);
    return p.ready ? p.textures[p.current] : nullptr;
}

void VideoSurface::draw()
{
    // Frames reach the screen through the planes' sprites, which the surface does not have yet.
}

void VideoSurface::setPosition(const Vector2<float>& position)
{
    ScopedLock draw(mDrawMutex);
    mPosition = position;
}

void VideoSurface::setSize(const Vector2<float>& size)
{
    ScopedLock draw(mDrawMutex);
    mSize = size;
}

Vector2<float> VideoSurface::getPosition()
{
    ScopedLock draw(mDrawMutex);
    return mPosition;
}

Vector2<float> VideoSurface::getSize()
{
    ScopedLock draw(mDrawMutex);
    return mSize;
}

Vector2<float> VideoSurface::getFrameSize()
{
    ScopedLock planes(mPlaneMutex);
    ScopedLock draw(mDrawMutex);
    const VideoPlane& drawn = mShaderPath ? mLuma : mRgba;
    if (!drawn.ready)
        return Vector2<float>(1.0f, 1.0f);
    return Vector2<float>(float(drawn.width), float(drawn.height));
}

} // namespace VX
