/*
 * Turns a Theora stream into pictures on the screen in three stages. Decoding fills CPU planes
 * when the clock says a frame is due, uploading copies a new plane into the next of three
 * textures, and drawing shows the sprite of the texture filled last. The new-data flag links the
 * first two stages and the current index the last two. Whether the shader path is taken is settled
 * in the constructor and decides which planes are used from then on. Several methods take a mutex
 * their caller already holds, so the mutex type has to allow that on one thread.
 */
#include "video/video_surface.h"

#include "core/file.h"
#include "render/render_system.h"
#include "render/sprite_manager.h"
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
        // Set before loading, so that the destructor also releases a program of which only the
        // pixel shader loaded. The vertex shader is not tried when the pixel shader fails.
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
    // A stream that finished has already been closed by endStream and is no longer playing. The
    // planes are freed below in every case, so freeing must accept planes that are already empty.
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
    // On failure nothing else has been touched: the surface stays not playing and no plane is
    // allocated.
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
    // Playing turns true before the planes exist. Decoding cannot start early, because step and
    // decodeFrame need the stream mutex, which is held until this method returns.
    mPlaying.store(true, std::memory_order_release);
    mClock.reset();

    ScopedLock planes(mPlaneMutex);
    if (mShaderPath) {
        if (!mLuma.buffer)
            mLuma.allocate(VideoPlaneKind::Luma, mWidth, mHeight);
        if (!mChroma.buffer)
            mChroma.allocate(VideoPlaneKind::Chroma, mWidth, mHeight);
        // The result is not checked: if textures or sprites are missing, the plane is left not
        // ready, the open still succeeds and draw shows nothing.
        createPlaneTextures(mLuma);
        createPlaneTextures(mChroma);
    } else {
        if (!mRgba.buffer)
            mRgba.allocate(VideoPlaneKind::Rgba, mWidth, mHeight);
        createPlaneTextures(mRgba);
    }
    ScopedLock draw(mDrawMutex);
    mSize = Vector2<float>(float(mWidth), float(mHeight));
    mPosition = Vector2<float>();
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

// The flag has to be set after close, which resets it. Not playing but finished thus means the
// stream ended by itself, while both flags false means it was closed from outside.
void VideoSurface::endStream()
{
    close();
    mFinished.store(true, std::memory_order_release);
}

// The time spent paused is discarded by the reset. If 2.0 seconds were accumulated at the pause, a
// step 0.5 seconds after resuming works with 0.5 + 2.0 = 2.5.
void VideoSurface::resumeClock()
{
    ScopedLock lock(mStreamMutex);
    mClock.reset();
    mRunning.store(true, std::memory_order_release);
}

// Must be called only while the clock runs. The clock is not reset here, so a second call without
// a resume between them would add the same stretch of time again.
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

// Compares the frames decoded so far with the number due. At 25 frames a second and a time of 1.0,
// 25 are due: with 24 decoded one more is decoded, with 25 nothing happens. A stream that has
// fallen behind catches up by one frame a call and skips none, while the reported time keeps
// following the clock.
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
        // This is a wait, not an end: the frame count does not change, so the frame stays due and
        // the next step tries again. The shader path has no such wait, and there a newer frame may
        // replace one that was not uploaded.
        if (mRgba.newData)
            return false;
    }
    yuv_buffer yuv{};
    const TheoraStream::Frame result = mStream.decodeNext(yuv);
    // Only points into the decoder's own buffers, so the pixels must be copied before the stream
    // decodes again or is closed.
    YuvFrame frame{yuv.y, yuv.u, yuv.v, yuv.y_width, yuv.y_height, yuv.y_stride,
                   yuv.uv_width, yuv.uv_height, yuv.uv_stride};
    // The end of the stream, a decoding error and a frame that does not fit the planes all finish
    // the movie alike. The fit is tested before any copy, since the planes were sized once when
    // the stream was opened.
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
    // Counted only after the copy, so frames that failed or had to wait do not shift the timing in
    // advanceTo.
    mFramesDecoded.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

// Returns a reference into the surface, so the caller must hold the plane mutex for as long as it
// uses it.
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
    // On the CPU path this also lets decodeFrame go on, because it waits for this flag to clear.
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

// Textures and sprites that already exist are reused. After a failure those made so far are kept,
// so a later call only has to create the rest.
int VideoSurface::createPlaneTextures(VideoPlane& target)
{
    ScopedLock draw(mDrawMutex);
    TextureManager* textures = TextureManager::getSingletonPtr();
    SpriteManager<Sprite>* sprites = SpriteManager<Sprite>::getSingletonPtr();
    // A plane without all its textures and sprites is never marked ready, so nothing draws it.
    target.ready = false;
    if (!textures || !sprites)
        return 1;
    const Vector2<float> size(float(target.width), float(target.height));
    for (std::size_t i = 0; i < target.textures.size(); ++i) {
        // Texture sides are rounded up to powers of two: a plane of 640 by 480 gets a texture of
        // 1024 by 512, and the source rectangle below cuts the picture out of it.
        if (!target.textures[i])
            target.textures[i] = textures->createEmptyTexture(nextPowerOfTwo(target.width),
                                                              nextPowerOfTwo(target.height), target.textureFormat());
        if (!target.textures[i])
            return 1;
        if (!target.sprites[i])
            target.sprites[i] = sprites->createSpriteFromTexture(target.textures[i]);
        Sprite* sprite = target.sprites[i];
        if (!sprite)
            return 1;
        // The frame is the encoded picture in the texture's top-left corner.
        sprite->setSrcRect(0, Rect(0.0f, 0.0f, size.x, size.y));
        sprite->setSize(size);
    }
    target.current = 0;
    target.ready = true;
    return 0;
}

// The caller must hold the plane mutex and the draw mutex. A frame for a plane that is not ready
// keeps its flag and is not lost.
void VideoSurface::uploadPlane(VideoPlane& target)
{
    if (!target.newData || !target.ready)
        return;
    // The index goes round 0, 1, 2, 0, so the copy goes into a different texture from the one last
    // drawn. As it starts at 0, the first frame lands in texture 1.
    target.current = (target.current + 1) % 3;
    target.textures[target.current]->copyPixels(target.buffer.get(), target.copyLayout(), target.width,
                                                 target.height);
    target.newData = false;
}

void VideoSurface::uploadTextures()
{
    // Both locks span the two uploads, so the decoder cannot put a new frame between them and pair
    // the luma of one frame with the chroma of another.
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

Sprite* VideoSurface::getCurrentSprite(VideoPlaneKind kind)
{
    ScopedLock planes(mPlaneMutex);
    ScopedLock draw(mDrawMutex);
    const VideoPlane& p = plane(kind);
    return p.ready ? p.sprites[p.current] : nullptr;
}

void VideoSurface::draw()
{
    // The draw mutex is enough here: drawing uses textures and sprites but no CPU buffer, so the
    // decoder may fill the planes meanwhile. Closing needs this mutex too and has to wait.
    ScopedLock draw(mDrawMutex);
    RenderSystem* renderer = RenderSystem::getSingletonPtr();
    if (!renderer || !renderer->getDevice())
        return;
    if (!mShaderPath) {
        if (mRgba.ready) {
            Sprite* sprite = mRgba.sprites[mRgba.current];
            sprite->updateVertices();
            sprite->draw();
            // The decoding thread may free the planes once the draw mutex is let go.
            renderer->flush();
        }
        return;
    }
    if (!mLuma.ready || !mChroma.ready)
        return;
    Sprite* luma = mLuma.sprites[mLuma.current];
    Sprite* chroma = mChroma.sprites[mChroma.current];
    Texture* chromaTexture = mChroma.textures[mChroma.current];
    // The chroma texture coordinates reach the vertex shader through the luma vertices' colour.
    const float tw = float(chromaTexture->getWidth());
    const float th = float(chromaTexture->getHeight());
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) {
            // The coordinates are in texels and are divided by the texture size: a value of 320 in
            // a texture 512 wide becomes 0.625. The corners are numbered row by row from 0 to 3.
            const Vector2<float>& uv = chroma->getVertexUV(col, row);
            luma->setVertexColor(std::uint32_t(row * 2 + col), Color(uv.x / tw, uv.y / th, 1.0f, 1.0f));
        }
    gfx::Device* device = renderer->getDevice();
    // Sprites batched earlier must go out before the program and the second texture change, or
    // they would be drawn with the video shaders.
    renderer->flush();
    device->setTexture(1, chromaTexture->getHandle());
    renderer->setShaderProgram(&mProgram);
    device->setVertexShaderConstant(0, &renderer->getViewProjectionTransposed().m[0][0], 4);
    luma->updateVertices();
    luma->draw();
    // Draws the batched luma sprite while its program and the chroma texture are still bound. Both
    // are taken away right after, so that later sprites are not affected.
    renderer->flush();
    renderer->resetShaderProgram();
    device->setTexture(1, nullptr);
}

void VideoSurface::setPosition(const Vector2<float>& position)
{
    ScopedLock draw(mDrawMutex);
    mPosition = position;
    // All three sprites are moved, not just the current one, or the picture would jump whenever an
    // upload switches textures. Chroma is left out because it is only sampled while the luma
    // sprite is drawn.
    for (Sprite* sprite : (mShaderPath ? mLuma : mRgba).sprites) {
        if (sprite)
            sprite->setPosition(position);  // marks the vertices dirty when it moved
    }
}

void VideoSurface::setSize(const Vector2<float>& size)
{
    ScopedLock draw(mDrawMutex);
    mSize = size;
    for (Sprite* sprite : (mShaderPath ? mLuma : mRgba).sprites) {
        if (sprite)
            sprite->setSize(size);  // lays the vertices out again
    }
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

// Gives the encoded picture's size only until setSize is called, and the size set there
// afterwards, because both live in the same sprite.
Vector2<float> VideoSurface::getFrameSize()
{
    ScopedLock draw(mDrawMutex);
    const VideoPlane& drawn = mShaderPath ? mLuma : mRgba;
    const Sprite* sprite = drawn.ready ? drawn.sprites[drawn.current] : nullptr;
    return sprite ? sprite->getSize() : Vector2<float>(1.0f, 1.0f);
}

} // namespace VX
