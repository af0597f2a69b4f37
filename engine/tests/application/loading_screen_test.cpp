// The loading screen drawn for real, off screen: "FPS %f" and "Loading..." in the loading font.
#include "application/application.h"

#include "core/data_root.h"
#include "core/timer_manager.h"
#include "offscreen_gl.h"
#include "platform/sdl_window_handle.h"
#include "render/render_system.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct MediaRoot
{
    MediaRoot() { gDataRoot = VX_TEST_DATA_DIR "/media/"; }
};

struct LoadingApp : MediaRoot, VX::Application
{
    // As the game does after the engine start-up: a wider vertex, so a longer stride.
    explicit LoadingApp(std::uint32_t vertexFormat)
    {
        if (vertexFormat != VX::kEngineVertexFormat)
            setVertexFormat(vertexFormat);
    }
};

class LoadingScreen : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(LoadingScreen, DrawsTheFrameRateCappedAtATenthOfASecond)
{
    SDL_Window* window = VX::test::OffscreenWindow::create(800, 600);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    LoadingApp app(GetParam());
    gApplication = &app;
    app.getWindowInfo().window = VX::toPlatformWindow(window);
    app.getWindowInfo().width = 800;
    app.getWindowInfo().height = 600;
    app.createDevice();

    // The test font has only the glyphs "0" and "1", 8 x 16 texels of white each. A frame time of
    // 0.25 s is capped at 0.1 s, so the first line reads "FPS 10.000000": eight glyphs, 64 pixels
    // wide. "Loading..." has none of them and draws nothing.
    std::vector<std::uint32_t> pixels;
    std::uint32_t width = 0, height = 0;
    for (int frame = 0; frame < 2; ++frame) { // the font's texture is uploaded at the first frame's end
        app.getTimerManager()->setFrameTime(0.25f);
        app.renderLoading();
        VX::gfx::Surface* back = nullptr;
        ASSERT_EQ(app.getRenderSystem()->getDevice()->getBackBuffer(0, &back), VX::gfx::Ok);
        app.getRenderSystem()->getDevice()->readPixels(back, &pixels, &width, &height);
        back->release();
    }
    ASSERT_EQ(width, 800u);
    ASSERT_EQ(height, 600u);
    int inside = 0, outside = 0;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const bool lit = (pixels[y * width + x] & 0x00FFFFFFu) > 0x00808080u;
            if (x < 64 && y < 16)
                inside += lit;
            else
                outside += lit;
        }
    }
    EXPECT_EQ(inside, 64 * 16);
    EXPECT_EQ(outside, 0);

    app.shutdownEngine();
    gApplication = nullptr;
}

// The game sets its wider format after the engine's start, before the first loading frame builds the font.
INSTANTIATE_TEST_SUITE_P(VertexFormats, LoadingScreen, ::testing::Values(VX::kEngineVertexFormat, VX::kGameVertexFormat));

} // namespace
