/*
 * Checks movie playback at three levels: a surface driven directly by the test, the plane
 * conversion and size checks by themselves, and a streamer that decodes on its own thread. Most
 * movies are encoded in memory, written to a test data root and opened through the engine's file
 * system, so the expected frame count and colours are known in advance. The direct tests advance a
 * surface by video time or frame by frame, then read its planes or upload its textures. The
 * streamer tests share only the application's active flag with the decoding thread, so they wait
 * for its effects against a deadline.
 */
#include "video/video_surface.h"
#include "video/video_surface_streamer.h"

#include "core/file.h"
#include "core/file_system.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "render/texture.h"
#include "render/texture_manager.h"
#include "movie_fixture.h"
#include "../support/core_capture.h"
#include "../support/test_hosts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace VX::test {
namespace {

// The streamer runs on a thread of its own, which a busy machine may hold back for long: waits
// for it end on a generous deadline rather than after a count of sleeps.
bool withinDeadline(std::chrono::steady_clock::time_point start)
{
    return std::chrono::steady_clock::now() - start < std::chrono::seconds(60);
}

// Fixture for tests that step a surface on the test's own thread, so decoding happens only inside
// their calls and no waiting is needed.
class VideoSurfaceTest : public DataRootFixture {
protected:
    // A surface over a movie made with the options; open's result in `opened`.
    std::unique_ptr<VideoSurface> openMovie(const MovieOptions& options, int* opened = nullptr,
                                            bool shaderPath = true, std::size_t keepBytes = 0)
    {
        // The cut is made on the encoded bytes, so a shortened movie ends wherever the count
        // falls, even in the middle of a page.
        std::vector<std::uint8_t> bytes = encodeMovie(options);
        // Zero keeps the whole movie. The minimum matters because resizing to a larger count would
        // append zero bytes to the file.
        if (keepBytes)
            bytes.resize(std::min(bytes.size(), keepBytes));
        addFile("movie.ogv", bytes);
        startFileSystem();
        auto surface = std::make_unique<VideoSurface>(shaderPath);
        // The surface is handed back even when open reports a failure, so that a test can check
        // how a refused surface behaves.
        const int result = surface->open(mFileSystem->openFile("default", "movie.ogv"));
        if (opened)
            *opened = result;
        return surface;
    }

    // Samples one byte halfway through the plane: for a 64 x 48 luma plane that is index 1536, the
    // first pixel of row 24. A missing plane reads as 0, which fails any comparison with a
    // brighter expected frame.
    static std::uint8_t lumaOf(VideoSurface& surface)
    {
        std::vector<std::uint8_t> luma = surface.takePlane(VideoPlaneKind::Luma);
        return luma.empty() ? 0 : luma[luma.size() / 2];
    }

    ScopedLogCapture mLog;
};

TEST_F(VideoSurfaceTest, DecodesTheFramesThatAreDueByTheVideoTime)
{
    int opened = -1;
    // Forty frames outlast the latest time tested, so the counts below are set by the clock and
    // not by the end of the movie.
    auto surface = openMovie({.frames = 40}, &opened);
    ASSERT_EQ(opened, 0);
    EXPECT_TRUE(surface->isPlaying());
    EXPECT_FLOAT_EQ(surface->getFrameRate(), 25.0f);
    // Frame n is due once the time exceeds n / 25; one frame per call at most.
    const struct { float time; std::uint32_t frames; } cases[] = {
        {0.0f, 0}, {0.001f, 1}, {0.04f, 1}, {0.041f, 2}, {0.5f, 13}, {1.0f, 25}, {1.0f, 25}};
    for (const auto& c : cases) {
        // The largest step between cases is 12 frames, from 13 to 25, so 60 calls are more than
        // enough to catch up. The surplus calls show that nothing is decoded ahead of the time: at
        // 0.5 s, frames 0 to 12 are due, which makes 13.
        for (int i = 0; i < 60; ++i)
            surface->advanceTo(c.time);
        EXPECT_EQ(surface->getFramesDecoded(), c.frames) << "time " << c.time;
        EXPECT_FLOAT_EQ(surface->getTime(), c.time);
    }
    // With 25 frames decoded, the last one has index 24. The tolerance allows for lossy coding.
    EXPECT_NEAR(lumaOf(*surface), frameLuma(24), 2) << "the planes hold the last frame decoded";
    std::vector<std::uint8_t> chroma = surface->takePlane(VideoPlaneKind::Chroma);
    // Chroma has half the luma size on both axes and two bytes per sample, U then V.
    ASSERT_EQ(chroma.size(), 32u * 24u * 2u);
    EXPECT_NEAR(chroma[0], kMovieU, 2);
    EXPECT_NEAR(chroma[1], kMovieV, 2);
}

TEST_F(VideoSurfaceTest, PlanesUseTheEncodedFrameSizeInPowerOfTwoTextures)
{
    // Both managers are declared before the surface so that they are destroyed after it, also when
    // a failed assertion leaves the test early.
    TextureManager textures;
    SpriteManager<Sprite> sprites;
    int opened = -1;
    auto surface = openMovie({.width = 640, .height = 480, .frames = 1}, &opened);
    ASSERT_EQ(opened, 0);
    EXPECT_EQ(surface->getPlaneWidth(VideoPlaneKind::Luma), 640u);
    EXPECT_EQ(surface->getPlaneHeight(VideoPlaneKind::Luma), 480u);
    EXPECT_EQ(surface->getPlaneWidth(VideoPlaneKind::Chroma), 320u);
    EXPECT_EQ(surface->getPlaneHeight(VideoPlaneKind::Chroma), 240u);
    EXPECT_EQ(surface->getPlaneWidth(VideoPlaneKind::Rgba), 0u) << "the shader path has no RGBA plane";
    EXPECT_EQ(surface->getFrameSize(), (Vector2<float>(640.0f, 480.0f)));
    Texture* luma = surface->getCurrentTexture(VideoPlaneKind::Luma);
    Texture* chroma = surface->getCurrentTexture(VideoPlaneKind::Chroma);
    ASSERT_NE(luma, nullptr);
    ASSERT_NE(chroma, nullptr);
    // Each texture side is the plane's side rounded up to a power of two: 640 x 480 gives 1024 x
    // 512, and 320 x 240 gives 512 x 256. The sprites' source rectangles below keep the unused
    // margin out of the picture.
    EXPECT_EQ(luma->getWidth(), 1024u);
    EXPECT_EQ(luma->getHeight(), 512u);
    EXPECT_EQ(luma->getFormat(), TF_L8);
    EXPECT_EQ(chroma->getWidth(), 512u);
    EXPECT_EQ(chroma->getHeight(), 256u);
    EXPECT_EQ(chroma->getFormat(), TF_A8L8);
    EXPECT_EQ(surface->getCurrentSprite(VideoPlaneKind::Luma)->getSrcRect(), Rect(0, 0, 640, 480));
    EXPECT_EQ(surface->getCurrentSprite(VideoPlaneKind::Chroma)->getSrcRect(), Rect(0, 0, 320, 240));
    EXPECT_EQ(surface->getCurrentSprite(VideoPlaneKind::Chroma)->getSize(), (Vector2<float>(320.0f, 240.0f)));

    // Each upload moves on to the next of the three textures.
    ASSERT_TRUE(surface->decodeFrame());
    surface->uploadTextures();
    Texture* next = surface->getCurrentTexture(VideoPlaneKind::Luma);
    EXPECT_NE(next, luma);
    surface->uploadTextures();
    EXPECT_EQ(surface->getCurrentTexture(VideoPlaneKind::Luma), next) << "no new frame, no upload";
    surface.reset();
    // Two planes with three textures each make six.
    EXPECT_EQ(textures.getFreeCount(), 6u) << "the surface gave its textures back";
}

TEST_F(VideoSurfaceTest, WithoutTexturesThePlanesAreNotReady)
{
    int opened = -1;
    // No texture manager exists in this test, so the surface has nowhere to upload to. Its frame
    // size falls back to 1 x 1 instead of the movie's size.
    auto surface = openMovie({.frames = 1}, &opened);
    ASSERT_EQ(opened, 0);
    EXPECT_EQ(surface->getCurrentTexture(VideoPlaneKind::Luma), nullptr);
    EXPECT_EQ(surface->getFrameSize(), (Vector2<float>(1.0f, 1.0f)));
    EXPECT_TRUE(surface->decodeFrame()) << "decoding goes on";
}

TEST_F(VideoSurfaceTest, AVorbisStreamBeforeTheVideoIsIgnored)
{
    int opened = -1;
    auto surface = openMovie({.frames = 5, .vorbisFirst = true}, &opened);
    ASSERT_EQ(opened, 0);
    // Comparing each frame's own luma shows that none is lost or repeated while the other stream's
    // data is skipped.
    for (std::uint32_t n = 0; n < 5; ++n) {
        ASSERT_TRUE(surface->decodeFrame()) << n;
        EXPECT_NEAR(lumaOf(*surface), frameLuma(n), 2) << n;
    }
    EXPECT_FALSE(surface->decodeFrame());
    EXPECT_TRUE(surface->isFinished());
}

TEST_F(VideoSurfaceTest, TheEndOfTheDataFinishesAndFreesThePlanes)
{
    int opened = -1;
    auto surface = openMovie({.frames = 3}, &opened);
    ASSERT_EQ(opened, 0);
    // At most one frame is decoded per call and 10 s is far beyond the three frames, so the loop
    // runs well past the end and also covers calls made after it.
    for (int i = 0; i < 100; ++i)
        surface->advanceTo(10.0f);
    EXPECT_EQ(surface->getFramesDecoded(), 3u);
    EXPECT_TRUE(surface->isFinished());
    EXPECT_FALSE(surface->isPlaying());
    EXPECT_TRUE(surface->takePlane(VideoPlaneKind::Luma).empty());
    EXPECT_EQ(surface->getFrameSize(), (Vector2<float>(1.0f, 1.0f)));
}

TEST_F(VideoSurfaceTest, ATruncatedFilePlaysItsCompleteFramesThenFinishes)
{
    const std::size_t whole = encodeMovie({.frames = 20}).size();
    // A movie without frames measures the headers alone. Adding half of the remaining bytes puts
    // the cut among the frames, never in the headers, so open must still succeed.
    const std::size_t headers = encodeMovie({.frames = 0}).size();
    int opened = -1;
    auto surface = openMovie({.frames = 20}, &opened, true, headers + (whole - headers) / 2);
    ASSERT_EQ(opened, 0) << ::testing::PrintToString(mLog.lines());
    std::uint32_t decoded = 0;
    // The expectation evaluates its arguments once, so the increment inside it counts every
    // decoded frame exactly once.
    while (surface->decodeFrame())
        EXPECT_NEAR(lumaOf(*surface), frameLuma(decoded++), 2);
    EXPECT_GT(decoded, 0u);
    EXPECT_LT(decoded, 20u);
    EXPECT_TRUE(surface->isFinished());
}

TEST_F(VideoSurfaceTest, RefusesStreamsItCannotPlay)
{
    // A keep of 0 leaves the movie whole. The two cuts fail at different points: 30 bytes do not
    // complete the first Ogg page, whereas 100 bytes end among the headers that follow it.
    const struct { const char* what; MovieOptions options; std::size_t keep; const char* log; } cases[] = {
        {"4:2:2", {.pixelFormat = 2}, 0, "pixel format"},
        {"4:4:4", {.pixelFormat = 3}, 0, "pixel format"},
        {"frame rate 0", {.zeroFrameRateInHeader = true}, 0, ""},
        {"headers cut short", {}, 100, "headers"},
        {"first page cut", {}, 30, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int opened = -1;
        auto surface = openMovie(c.options, &opened, true, c.keep);
        // Open returns 1 for a refusal. The surface must then still answer calls, reporting that
        // it neither plays nor decodes.
        EXPECT_EQ(opened, 1);
        EXPECT_FALSE(surface->isPlaying());
        EXPECT_FALSE(surface->decodeFrame());
        EXPECT_TRUE(mLog.contains(c.log, "ERROR"));
    }
    addFile("noise.ogv", std::string(5000, 'x'));
    addFile("empty.ogv", std::string());
    addFile("tone.ogg", encodeTone(0.2f));
    startFileSystem();
    for (const char* name : {"noise.ogv", "empty.ogv", "tone.ogg"}) {
        VideoSurface surface(true);
        EXPECT_EQ(surface.open(mFileSystem->openFile("default", name)), 1) << name;
    }
}

TEST_F(VideoSurfaceTest, CpuPathConvertsToRgbaAndWaitsForTheUpload)
{
    int opened = -1;
    auto surface = openMovie({.frames = 3}, &opened, false);
    ASSERT_EQ(opened, 0);
    ASSERT_TRUE(surface->decodeFrame());
    // False here means that the converted frame is still waiting, not that the movie has ended.
    // Taking the plane below makes room, and the next decode succeeds.
    EXPECT_FALSE(surface->decodeFrame()) << "the last frame has not been taken yet";
    bool fresh = false;
    std::vector<std::uint8_t> rgba = surface->takePlane(VideoPlaneKind::Rgba, &fresh);
    EXPECT_TRUE(fresh);
    ASSERT_EQ(rgba.size(), 64u * 48u * 4u);
    // Y 32, U 90, V 200: R = 32 + 98, G = 32 + 14 - 51 and B = 32 - 68, both clamped.
    EXPECT_NEAR(rgba[0], 130, 3);
    // Green and blue come out at about -5 and -36 before clamping, so a small coding error still
    // gives exactly 0, while red needs a tolerance.
    EXPECT_EQ(rgba[1], 0);
    EXPECT_EQ(rgba[2], 0);
    EXPECT_EQ(rgba[3], 255);
    EXPECT_TRUE(surface->decodeFrame());
}

TEST(VideoPlaneTest, ConversionFollowsTheIntegerTablesAndClamps)
{
    const struct { std::uint8_t y, u, v, r, g, b; } cases[] = {
        {128, 128, 128, 128, 128, 128},
        {0, 0, 255, 173, 0, 0},      // R = (175 * 127) >> 7; G = 0 + 44 - 90 clamps to 0
        {255, 255, 0, 80, 255, 255}, // R = 255 - 175 = 80; B clamps
        {100, 0, 0, 0, 235, 0},      // G = 100 + 44 + 91
    };
    for (const auto& c : cases) {
        // A 2 x 2 picture has four luma samples but a single U and V, which all four pixels must
        // share.
        std::uint8_t y[4] = {c.y, c.y, c.y, c.y};
        std::uint8_t u[1] = {c.u};
        std::uint8_t v[1] = {c.v};
        VideoPlane plane;
        plane.allocate(VideoPlaneKind::Rgba, 2, 2);
        convertYuvToRgba(YuvFrame{y, u, v, 2, 2, 2, 1, 1, 1}, plane);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(plane.buffer[4 * i + 0], c.r) << int(c.y) << " " << int(c.u) << " " << int(c.v);
            EXPECT_EQ(plane.buffer[4 * i + 1], c.g);
            EXPECT_EQ(plane.buffer[4 * i + 2], c.b);
            EXPECT_EQ(plane.buffer[4 * i + 3], 255);
        }
        EXPECT_TRUE(plane.newData);
    }
}

TEST(VideoPlaneTest, OnlyFramesOfThePlaneSizesFit)
{
    // One buffer serves as all three planes, since the cases differ only in sizes and strides: 4 x
    // 4 luma with 2 x 2 chroma is the fitting frame.
    std::uint8_t bytes[16] = {};
    const YuvFrame good{bytes, bytes, bytes, 4, 4, 4, 2, 2, 2};
    EXPECT_TRUE(frameFitsPlanes(good, 4, 4));
    YuvFrame wideChroma = good;
    wideChroma.uvWidth = 4;
    // The stride grows with the width, so the refusal is due to the width and not to a stride that
    // is too short.
    wideChroma.uvStride = 4;
    EXPECT_FALSE(frameFitsPlanes(wideChroma, 4, 4)) << "4:4:4 chroma would overrun the plane";
    YuvFrame tallChroma = good;
    tallChroma.uvHeight = 4;
    EXPECT_FALSE(frameFitsPlanes(tallChroma, 4, 4)) << "4:2:2 chroma would overrun the plane";
    // A frame smaller than the plane is refused too: the sizes must match, not merely stay within
    // bounds.
    EXPECT_FALSE(frameFitsPlanes(good, 8, 4));
    YuvFrame narrowStride = good;
    // A stride below the width would make neighbouring rows overlap.
    narrowStride.yStride = 3;
    EXPECT_FALSE(frameFitsPlanes(narrowStride, 4, 4));
}

class VideoStreamerTest : public VideoSurfaceTest {
protected:
    void TearDown() override
    {
        // The host goes before the base fixture is torn down. Left to the member's destructor, it
        // would outlive that step.
        mHost.reset();
        VideoSurfaceTest::TearDown();
    }

    // Active until `done`, taking the converted frames as the upload pass would; then inactive
    // when `pause` is set, waiting for the decoding thread to stop the clock.
    template <class Done>
    static void playUntil(ScopedApplicationHost& host, VideoSurface& surface, Done&& done, bool pause)
    {
        host.active = true;
        for (const auto start = std::chrono::steady_clock::now(); withinDeadline(start) && !done();) {
            // Frames converted on the CPU must be taken before the next can be decoded, so without
            // this call playback would stall after the first one.
            surface.takePlane(VideoPlaneKind::Rgba);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!pause)
            return;
        // Clearing the flag only asks for the pause. The clock has stopped once the decoding
        // thread has seen it, hence the second wait. Neither loop reports a timeout, so callers
        // check the state they need afterwards.
        host.active = false;
        for (const auto start = std::chrono::steady_clock::now(); withinDeadline(start) && surface.isRunning();)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    // The application's activity as the decoding thread reads it; inactive at first.
    std::unique_ptr<ScopedApplicationHost> mHost = std::make_unique<ScopedApplicationHost>(0, 0, false);
};

TEST_F(VideoStreamerTest, CreatesAndDestroysSurfaces)
{
    addFile("movie.ogv", encodeMovie({.frames = 2}));
    addFile("noise.ogv", std::string(100, 'n'));
    startFileSystem();
    VideoSurfaceStreamer streamer;
    EXPECT_EQ(streamer.createSurface("missing.ogv"), nullptr);
    EXPECT_EQ(streamer.createSurface("noise.ogv"), nullptr);
    EXPECT_TRUE(mLog.contains("noise.ogv", "ERROR"));
    VideoSurface* a = streamer.createSurface("movie.ogv");
    VideoSurface* b = streamer.createSurface("movie.ogv");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(streamer.getSurfaceCount(), 2);
    EXPECT_EQ(streamer.destroySurface(a), 0);
    // Destroying returns 0 when the surface was removed and 1 when the streamer does not hold it.
    EXPECT_EQ(streamer.destroySurface(a), 1) << "already gone";
    EXPECT_EQ(streamer.getSurfaceCount(), 1);
    // The streamer deletes what is left.
}

TEST_F(VideoStreamerTest, RefusesTheHundredAndTwentyEighthSurface)
{
    addFile("movie.ogv", encodeMovie({.width = 16, .height = 16, .frames = 1}));
    startFileSystem();
    VideoSurfaceStreamer streamer;
    // Fills the streamer exactly to its limit, so the next request is the first one refused.
    for (int i = 0; i < VideoSurfaceStreamer::kMaxSurfaces; ++i)
        ASSERT_NE(streamer.createSurface("movie.ogv"), nullptr) << i;
    EXPECT_EQ(streamer.createSurface("movie.ogv"), nullptr);
}

TEST_F(VideoStreamerTest, RoundsStepPlayingSurfacesOnlyWhileActive)
{
    // The high frame rate makes all five frames due almost at once, so any decoding while inactive
    // would show within the short wait below.
    addFile("movie.ogv", encodeMovie({.fpsNumerator = 1000, .frames = 5}));
    startFileSystem();
    VideoSurfaceStreamer streamer;
    VideoSurface* surface = streamer.createSurface("movie.ogv");
    ASSERT_NE(surface, nullptr);
    // That nothing happens cannot be awaited as a condition, so this gives the thread a fixed time
    // in which it could go wrong.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    EXPECT_EQ(surface->getFramesDecoded(), 0u) << "inactive: nothing decodes";
    EXPECT_FALSE(surface->isRunning()) << "the clock stopped";

    EXPECT_FALSE(surface->isShaderPath()) << "no render system: frames convert on the CPU";
    playUntil(*mHost, *surface, [&] { return surface->isFinished(); }, false);
    EXPECT_TRUE(surface->isFinished());
    EXPECT_EQ(surface->getFramesDecoded(), 5u);
}

TEST_F(VideoStreamerTest, TheClockPausesWhileInactiveAndContinuesAfterwards)
{
    addFile("movie.ogv", encodeMovie({.frames = 100}));
    startFileSystem();
    VideoSurfaceStreamer streamer;
    VideoSurface* surface = streamer.createSurface("movie.ogv");
    ASSERT_NE(surface, nullptr);
    playUntil(*mHost, *surface, [&] { return surface->getTime() >= 0.2f; }, true);
    // The clock must have stopped before the time and the frame count are read, otherwise the
    // thread could change one between the two reads.
    ASSERT_FALSE(surface->isRunning());
    const float pausedAt = surface->getTime();
    const std::uint32_t framesAtPause = surface->getFramesDecoded();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    // Compared exactly, because a stopped clock may not advance even slightly during the second of
    // waiting.
    EXPECT_EQ(surface->getTime(), pausedAt);
    EXPECT_EQ(surface->getFramesDecoded(), framesAtPause);

    // Taken before the host becomes active again, so the measured span covers all the time the
    // clock could have run.
    const auto resumed = std::chrono::steady_clock::now();
    playUntil(*mHost, *surface, [&] { return surface->getFramesDecoded() != framesAtPause; }, true);
    ASSERT_FALSE(surface->isRunning());
    // Bounded by the wall time it was active, which a busy machine may stretch, plus the half
    // second a descheduled streamer may leave between its last step and the pause: the second
    // spent inactive must not be on top of it.
    const float activeFor =
        std::chrono::duration<float>(std::chrono::steady_clock::now() - resumed).count();
    const float ranFor = surface->getTime() - pausedAt;
    EXPECT_GT(ranFor, 0.0f) << "the time went on from the pause";
    EXPECT_LT(ranFor, activeFor + 0.5f) << "the time jumped by the pause";
    // Frame 0 is due as soon as the time passes zero, hence the one added: at 0.5 s the bound is
    // 12 + 1 = 13 frames.
    EXPECT_LE(surface->getFramesDecoded(), static_cast<std::uint32_t>(surface->getTime() * 25.0f) + 1)
        << "no frame ahead of the clock";
}

} // namespace
} // namespace VX::test
