#pragma once
// One Ogg Theora movie: decodes frames at the stream's frame rate against a clock that stops
// while the application is inactive, and keeps the latest frame in CPU buffers: luma and chroma
// planes for the conversion on the graphics card (the shader path), or RGBA converted on the CPU
// (when the video shaders are missing).
//
// Ownership: created and deleted by VideoSurfaceStreamer; owns its file, decoder and planes.
// Threads: open and the accessors run on the main thread; resumeClock, pauseClock, step and
// decodeFrame on the streamer's thread. Locks, always taken in this order: the stream mutex
// (decoder and clock), the plane mutex (buffers and new-data flags), the draw mutex (drawn size
// and position). playing, finished and time are atomic so that the main thread may read them
// directly while the streamer's thread writes them.
// Errors: open answers 1 for a file that is not a playable 4:2:0 Theora stream with a non-zero
// frame rate; a bad frame during playback finishes the movie.
#include "core/mutex.h"
#include "core/vector2.h"
#include "core/vtimer.h"
#include "render/shader_program.h"
#include "video/theora_stream.h"
#include "video/video_plane.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace VX {

class File;

class VideoSurface
{
public:
    // Loads the "yuv2rgb_ps" and "yuv2rgb_vs" shaders; the shader path is taken only when both
    // load (which needs the render system's device), else frames are converted on the CPU.
    VideoSurface();
    // A surface that takes the given path without loading shaders (tools and tests).
    explicit VideoSurface(bool shaderPath);
    // Main thread (it releases the shader program).
    ~VideoSurface();
    VideoSurface(const VideoSurface&) = delete;
    VideoSurface& operator=(const VideoSurface&) = delete;

    // Takes ownership of the file, reads the headers, sizes the planes and starts the clock.
    // 0 on success, 1 on failure (the file is then closed).
    int open(File* file);
    // Frees the decoder, the file and the planes; playing and finished become false.
    void close();

    // Streamer thread: the clock restarts from the accumulated time / adds the elapsed time to it.
    void resumeClock();
    void pauseClock();
    // Streamer thread: decodes the next frame when the clock says it is due (at most one a call).
    void step();
    // The same against a given video time instead of the clock.
    void advanceTo(float time);
    // Decodes one frame now; false when nothing was decoded.
    bool decodeFrame();

    // Main thread: draws the current frame at the position and size.
    void draw();
    // Main thread, end of frame: copies new frames into the next texture of their planes.
    void uploadTextures();
    // The texture and the sprite the plane shows now, null when it has none.
    Texture* getCurrentTexture(VideoPlaneKind kind);
    Sprite* getCurrentSprite(VideoPlaneKind kind);

    void setPosition(const Vector2<float>& position);
    void setSize(const Vector2<float>& size);
    Vector2<float> getPosition();
    Vector2<float> getSize();
    // The drawn plane's size, (1, 1) when there is none.
    Vector2<float> getFrameSize();

    bool isShaderPath() const { return mShaderPath; }
    bool isPlaying() const { return mPlaying.load(std::memory_order_acquire); }
    bool isFinished() const { return mFinished.load(std::memory_order_acquire); }
    bool isRunning() const { return mRunning.load(std::memory_order_acquire); }
    float getTime() const { return mTime.load(std::memory_order_acquire); }
    std::uint32_t getFramesDecoded() const { return mFramesDecoded.load(std::memory_order_acquire); }
    float getFrameRate() const { return mFrameRate; }

    // A copy of a plane's buffer (empty when it has none) and whether it held a frame not yet
    // taken; taking clears the new-data flag as an upload does.
    std::vector<std::uint8_t> takePlane(VideoPlaneKind kind, bool* hadNewData = nullptr);
    std::uint32_t getPlaneWidth(VideoPlaneKind kind);
    std::uint32_t getPlaneHeight(VideoPlaneKind kind);

private:
    VideoPlane& plane(VideoPlaneKind kind);
    // 0 when the plane's three textures exist; the plane is ready only then.
    int createPlaneTextures(VideoPlane& plane);
    void uploadPlane(VideoPlane& plane);
    void endStream();

    bool mShaderPath = true;
    ShaderProgram mProgram;
    bool mOwnsProgram = false;
    TheoraStream mStream;
    Mutex mStreamMutex;
    Mutex mPlaneMutex;
    Mutex mDrawMutex;
    VideoPlane mRgba;
    VideoPlane mLuma;
    VideoPlane mChroma;
    std::uint32_t mWidth = 0;
    std::uint32_t mHeight = 0;
    std::atomic<std::uint32_t> mFramesDecoded{0};
    std::atomic<bool> mPlaying{false};
    std::atomic<bool> mFinished{false};
    std::atomic<bool> mRunning{true};
    std::atomic<float> mTime{0.0f};
    float mAccumulated = 0.0f;
    float mFrameRate = 0.0f;
    VTimer mClock;
    Vector2<float> mPosition;
    Vector2<float> mSize;
};

} // namespace VX
