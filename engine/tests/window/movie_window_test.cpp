// The shipped title movie played by the video player in a real X11 window on a private X server:
// frames advance, the picture is not blank, and a click on the skip label ends the movie. A test
// program of its own, so that no off-screen test shares its process and video driver.
#include "../support/movie_stage.h"
#include "xvfb_server.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace VX::test {
namespace {

constexpr int kWindowW = 640, kWindowH = 480;

// The video driver stays up, its libraries loaded, for the life of the process (one test):
// unloaded, their process-wide allocations would be unreachable to the leak checker.
class MovieWindow : public MovieTest {
protected:
    void SetUp() override
    {
        struct stat st{};
        if (stat((VX_BINARY_DIR "/bin/media/config.lua"), &st) != 0)
            GTEST_SKIP() << "the content is not built";
        ASSERT_FALSE(processXvfbServer().display().empty()) << "Xvfb did not start";
        setenv("DISPLAY", processXvfbServer().display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        gfx::prepareWindowAttributes();
        mWindow = SDL_CreateWindow("movie", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowW, kWindowH,
                                   gfx::windowFlags() | SDL_WINDOW_SHOWN);
        ASSERT_NE(mWindow, nullptr) << SDL_GetError();
        startStage(kWindowW, kWindowH);
    }

    // Renders at the video time into the window, pumping its events between frames.
    void renderAt(float time)
    {
        MovieTest::renderAt(time, [] {
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
            }
        });
    }

    // Distinct colours among the pixels of the last scene.
    std::size_t colours() const
    {
        std::vector<uint32_t> sorted(mPixels);
        for (uint32_t& p : sorted)
            p &= 0xFFFFFFu;
        std::sort(sorted.begin(), sorted.end());
        return std::size_t(std::unique(sorted.begin(), sorted.end()) - sorted.begin());
    }
};

TEST_F(MovieWindow, TheTitleMoviePlaysInTheWindowAndASkipEndsIt)
{
    ASSERT_EQ(mPlayer->play("intro_movie_xml"), 0);
    mPlayer->update();
    ASSERT_EQ(mPlayer->getCurrent(), 0);
    MovieSlot& slot = mPlayer->getSlot(0);
    ASSERT_NE(slot.surface, nullptr);

    renderAt(0.2f);
    ASSERT_EQ(mPixels.size(), std::size_t(mSceneW) * mSceneH);
    ASSERT_GT(mPixels.size(), 0u);
    const std::vector<uint32_t> early = mPixels;
    EXPECT_GT(colours(), 64u) << "a picture, not a flat fill";

    renderAt(3.0f);
    EXPECT_GT(colours(), 64u);
    EXPECT_GT(changedSince(early), early.size() / 50) << "the picture moved on with the video time";
    EXPECT_EQ(mPlayer->getCount(), 1u);

    expectTheSkipLabelEndsTheMovie();
}

} // namespace
} // namespace VX::test
