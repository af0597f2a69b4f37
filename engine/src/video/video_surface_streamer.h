#pragma once
// Owns every video surface and decodes them on a thread of its own: each round it steps the
// surfaces that play while the application is active and stops the clocks of the others.
//
// Ownership: a singleton; the engine start-up creates it before the video player and deletes it
// after. Surfaces are created and destroyed here (at most 127 at once).
// Threads: createSurface, destroySurface and updateTextures run on the main thread; the decoding
// thread holds the streamer mutex for a whole round. The thread unpins itself from the main
// thread's processor. The stop flag is atomic; the destructor joins the thread.
// Activity: the application host's (core/application_host.h); without a host the movies pause.
#include "core/mutex.h"
#include "core/singleton.h"
#include "render/frame_texture_source.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace VX {

class VideoSurface;

class VideoSurfaceStreamer : public Singleton<VideoSurfaceStreamer>, public FrameTextureSource
{
public:
    static constexpr std::int32_t kMaxSurfaces = 127;

    // Starts the decoding thread.
    VideoSurfaceStreamer();
    // Stops and joins the thread, then deletes the surfaces still registered.
    ~VideoSurfaceStreamer() override;

    // Opens resource `name` of package "default"; null when it is missing, not a playable movie,
    // or 127 surfaces exist. The streamer owns the surface.
    VideoSurface* createSurface(const std::string& name);
    // 0 when the surface was registered (it is deleted), 1 otherwise.
    std::int32_t destroySurface(VideoSurface* surface);
    std::int32_t getSurfaceCount();

    // Main thread, once per rendered frame after the texture uploads (the render system calls it
    // while the streamer is its frame texture source): copies new frames into textures.
    void updateTextures() override;

    // One round of the decoding thread; true when a surface had work.
    bool runRound();

private:
    void threadMain();

    std::array<VideoSurface*, kMaxSurfaces> mSurfaces{};
    std::int32_t mCount = 0;
    Mutex mMutex;
    std::thread mThread;
    bool mStarted = false;
    std::atomic<bool> mStop{false};
};

} // namespace VX
