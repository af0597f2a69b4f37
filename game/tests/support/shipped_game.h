#pragma once
// The game's application on the built media (build/bin/media), as tests of the shipped windows and
// screens start it: ShippedGameTest::SetUp skips the test while the content is not built, else
// starts the game without a window; openOffscreen gives it an off-screen window and its render
// device. A derived SetUp calls ShippedGameTest::SetUp() first and returns when IsSkipped().
// The field's random choices take a fixed seed (unless the test set its own first), so that a test
// plays the same game on every run and a failure repeats.
#include "game/game_field/field_random.h"
#include "offscreen_gl.h"
#include "platform/sdl_window_handle.h"
#include "render/render_system.h"
#include "support/shipped_media.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace game_test {

class ShippedGameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!shippedMediaBuilt())
            GTEST_SKIP() << "the content is not built";
        if (!FieldRandom::hasFixedSeed())
            FieldRandom::useFixedSeed(kFieldSeed);
        mGame = std::make_unique<test::TestGame>(kShippedMedia);
    }
    void TearDown() override
    {
        mGame.reset();
        FieldRandom::useFixedSeed(std::nullopt);
    }

    // An off-screen window of width x height for the game, and the render device drawing into it
    // (with the shader models the game's post-processing needs); call under ASSERT_NO_FATAL_FAILURE.
    void openOffscreen(int width, int height)
    {
        SDL_Window* window = VX::test::OffscreenWindow::create(width, height);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        mGame->getWindowInfo().window = VX::toPlatformWindow(window);
        mGame->getWindowInfo().width = width;
        mGame->getWindowInfo().height = height;
        mGame->createDevice();
        mRender = mGame->getRenderSystem();
        ASSERT_TRUE(mRender->mPixelShader14Supported && mRender->mVertexShader11Supported);
    }

    static constexpr std::uint32_t kFieldSeed = 20261217u;

    std::unique_ptr<test::TestGame> mGame;
    VX::RenderSystem* mRender = nullptr;
};

} // namespace game_test
