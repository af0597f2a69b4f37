#pragma once
// Full-screen movies: plays movie documents one after another (up to eight queued). A movie is a
// Theora video from the streamer, an optional Ogg Vorbis sound track played as an effect sound,
// optional subtitles and a "SKIP" label in the top-right corner that ends the movie when clicked.
// While the count is not 0 the application's tick updates the player instead of the UI and the
// game, and draws renderFrame instead of the game frame.
//
// Movie document (configuration XML, package "default"): root/Movie with "VideoFilename"
// (required), "SoundTrackFilename", "fontPresetFile" and "fontPresetTable" (the skip label's
// style), optional "FontProperties" {"FontPresetFile", "FontPresetTable"} (the subtitles' style)
// and optional "Subtitles" with "v0", "v1", ... each holding "beg", "end" (seconds of video time)
// and "text" (a localization key).
//
// Ownership: a singleton created after VideoSurfaceStreamer and deleted before it; each queued
// slot owns its subtitles, its surface (through the streamer) and one reference to each font.
// Threads: main thread; every operation holds the player's mutex. The count is atomic.
// Input: the application installs itself as the player's host (video_host.h: the pointer's window
// position and buttons, the store of the virtual mouse position).
#include "core/mutex.h"
#include "core/singleton.h"
#include "core/vector2.h"
#include "text/font_preset.h"
#include "video/subtitles.h"
#include "video/video_host.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace VX {

class VideoSurface;

struct MovieSlot
{
    static constexpr std::size_t kMaxName = 63;
    std::string videoFile;
    std::string soundTrackFile;
    Subtitles subtitles;
    VideoSurface* surface = nullptr;
    std::int32_t soundIndex = 0;
    std::int32_t soundHandle = 0;
    FontPreset labelStyle;
    const WString* labelText = nullptr;
    Vector2<float> labelPosition;
    Vector2<float> labelSize;
};

class VideoPlayer : public Singleton<VideoPlayer>
{
public:
    static constexpr std::uint32_t kMaxMovies = 8;

    VideoPlayer() = default;
    // Stops every queued movie.
    ~VideoPlayer() override;

    // The application's pointer; null removes it.
    static void setHost(VideoHost* host);

    // Queues the movie document `name`: 0 when queued, 1 when the queue is full, the document
    // cannot be read, has no "Movie" element or names no video.
    std::int32_t play(const std::string& name);
    // Per frame: the skip label, the start of the next movie, the end of the current one.
    void update();
    // Draws and presents one movie frame while a movie is current.
    void renderFrame();

    std::uint32_t getCount() const { return mCount.load(std::memory_order_acquire); }
    std::int32_t getCurrent() const { return mCurrent; }
    bool isHovered() const { return mHovered; }
    // Slot i of the queue (0 plays); for inspection under the main thread.
    MovieSlot& getSlot(std::uint32_t index) { return mSlots[index]; }

private:
    void loadSkipLabel(class XmlDataReader& reader, MovieSlot& slot);
    void startMovie(MovieSlot& slot);
    void stopMovie(MovieSlot& slot);
    void removeCurrent();
    void handleSkipClick();
    void drawMovie();
    void drawSkipLabel(MovieSlot& slot);

    std::array<MovieSlot, kMaxMovies> mSlots;
    std::atomic<std::uint32_t> mCount{0};
    std::int32_t mCurrent = -1;
    Mutex mMutex;
    bool mHovered = false;
    static inline std::atomic<VideoHost*> sHost{nullptr};
};

} // namespace VX
