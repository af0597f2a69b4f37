#pragma once
// The render system on the GL device in an off-screen window, for pixel tests: a fixture derives
// from it beside ::testing::Test and opens it in SetUp. The environment always goes before the
// window its device draws into.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "offscreen_gl.h"
#include "render_fixture.h"

namespace VX::test {

struct OffscreenRender {
    // A window of ww x wh over a virtual screen of vw x vh, vertex format `word`; an open one is
    // closed first. Fails the test (call it under ASSERT_NO_FATAL_FAILURE) without a window or device.
    void openOffscreen(int vw, int vh, int ww, int wh, uint32_t word)
    {
        closeOffscreen();
        window = OffscreenWindow::create(ww, wh);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        env = std::make_unique<RenderEnvironment>(vw, vh, ww, wh, word, window);
        env->render->init();
        ASSERT_NE(env->render->getDevice(), nullptr);
    }
    void closeOffscreen()
    {
        env.reset();
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
    }
    ~OffscreenRender() { closeOffscreen(); }

    // Ends the frame; the window it leaves.
    std::vector<uint32_t> endFrame()
    {
        RenderSystem& r = *env->render;
        r.renderFrame();
        gfx::Surface* bb = nullptr;
        r.getDevice()->getBackBuffer(0, &bb);
        std::vector<uint32_t> px;
        EXPECT_EQ(r.getDevice()->readPixels(bb, &px, nullptr, nullptr), gfx::Ok);
        bb->release();
        EXPECT_EQ(r.present(), gfx::Ok);
        return px;
    }

    SDL_Window* window = nullptr;
    std::unique_ptr<RenderEnvironment> env;
};

} // namespace VX::test
