/*
 * Keeps the open surfaces in a packed array that two threads share under one mutex. The decoding
 * thread walks the array in rounds, while the main thread adds and removes surfaces and has their
 * new frames copied into textures. This mutex is taken before a surface's own ones. A surface can
 * be deleted only between rounds, so the decoder never works on one that is going away.
 */
#include "video/video_surface_streamer.h"

#include "core/application_host.h"
#include "core/file_system.h"
#include "core/log_system.h"
#include "core/timer_manager.h"
#include "platform/system_services.h"
#include "render/render_system.h"
#include "video/video_surface.h"

namespace VX {

VideoSurfaceStreamer::VideoSurfaceStreamer()
{
    if (RenderSystem* renderer = RenderSystem::getSingletonPtr())
        renderer->setFrameTextureSource(this);
    try {
        // Started in the constructor's body, when the members it reads, such as the stop flag and
        // the mutex, already exist. If it fails, surfaces can still be created but nothing decodes
        // them.
        mThread = std::thread([this] { threadMain(); });
        mStarted = true;
    } catch (const std::system_error&) {
        logMessage("ERROR: VideoSurfaceStreamer: the decoding thread did not start");
    }
}

VideoSurfaceStreamer::~VideoSurfaceStreamer()
{
    if (RenderSystem* renderer = RenderSystem::getSingletonPtr(); renderer && renderer->getFrameTextureSource() == this)
        renderer->setFrameTextureSource(nullptr);
    mStop.store(true, std::memory_order_release);
    // The join must come before the lock: a round in progress needs the mutex to finish, so
    // waiting for the thread while holding it would never end.
    if (mStarted)
        mThread.join();
    ScopedLock lock(mMutex);
    for (std::int32_t i = 0; i < mCount; ++i) {
        delete mSurfaces[i];
        mSurfaces[i] = nullptr;
    }
    mCount = 0;
}

void VideoSurfaceStreamer::threadMain()
{
    unpinCurrentThread();
    // With work to do the thread only gives up its time slice, otherwise it sleeps 100 ms. A new
    // movie, or the stop flag, may therefore go unnoticed for about that long.
    while (!mStop.load(std::memory_order_acquire))
        sleepMilliseconds(runRound() ? 0 : 100);
}

bool VideoSurfaceStreamer::runRound()
{
    const ApplicationHost* host = getApplicationHost();
    const bool active = host && host->isActive();
    bool work = false;
    ScopedLock lock(mMutex);
    for (std::int32_t i = 0; i < mCount; ++i) {
        VideoSurface* surface = mSurfaces[i];
        if (surface->isPlaying() && !surface->isFinished() && active) {
            work = true;
            // The clock may be resumed only when it is stopped, since resuming resets it. Doing so
            // every round would throw away the time elapsed since the last one.
            if (!surface->isRunning())
                surface->resumeClock();
            surface->step();
        } else if (surface->isRunning()) {
            surface->pauseClock();
        }
    }
    return work;
}

VideoSurface* VideoSurfaceStreamer::createSurface(const std::string& name)
{
    // Held during the whole opening, so the other movies are not decoded until it is done.
    ScopedLock lock(mMutex);
    if (mCount >= kMaxSurfaces)
        return nullptr;
    File* file = FileSystem::getSingleton()->openFile("default", name);
    if (!file)
        return nullptr;
    auto* surface = new VideoSurface();
    if (surface->open(file) != 0) {
        logMessage("ERROR: VideoSurfaceStreamer: %s is not a playable movie", name.c_str());
        delete surface;
        return nullptr;
    }
    // Registered only after a successful open, so each surface a round meets has been opened.
    mSurfaces[mCount++] = surface;
    return surface;
}

// Compares pointers without following them, so null or an unknown surface simply gives 1. Removing
// index 1 of four moves 2 and 3 down to 1 and 2, clears index 3 and leaves a count of 3.
std::int32_t VideoSurfaceStreamer::destroySurface(VideoSurface* surface)
{
    ScopedLock lock(mMutex);
    for (std::int32_t i = 0; i < mCount; ++i) {
        if (mSurfaces[i] != surface)
            continue;
        delete surface;
        for (std::int32_t j = i + 1; j < mCount; ++j)
            mSurfaces[j - 1] = mSurfaces[j];
        mSurfaces[--mCount] = nullptr;
        return 0;
    }
    return 1;
}

std::int32_t VideoSurfaceStreamer::getSurfaceCount()
{
    ScopedLock lock(mMutex);
    return mCount;
}

void VideoSurfaceStreamer::updateTextures()
{
    ScopedLock lock(mMutex);
    for (std::int32_t i = 0; i < mCount; ++i)
        mSurfaces[i]->uploadTextures();
}

} // namespace VX
