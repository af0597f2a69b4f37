// The shipped blur and grayscale shaders drawn for real, off screen: the blur spreads a hard edge
// over several pixels and keeps flat areas as they were; the grayscale program keeps as much of a
// texture's colour as asked and turns the rest grey.
#include "application/post_processing/game_post_processing_renderer.h"

#include "render/render_system.h"
#include "render/render_target.h"
#include "render/texture.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "scene_pixels.h"
#include "support/pixel_colours.h"
#include "support/shipped_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

using game_test::blue;
using game_test::green;
using game_test::midGreys;
using game_test::red;

class PostProcessingPixels : public game_test::ShippedGameTest
{
protected:
    void SetUp() override
    {
        ShippedGameTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(openOffscreen(kWidth, kHeight));
        mPost = new GamePostProcessingRenderer();
        mPost->loadShaders();
        mQuad = VX::SpriteManager<VX::Sprite>::getSingleton()->createSpriteFromTexture(nullptr);
    }
    void TearDown() override
    {
        if (mQuad)
            VX::SpriteManager<VX::Sprite>::getSingleton()->destroySprite(mQuad);
        if (mPost) {
            mPost->releaseShaders();
            delete mPost;
        }
        mGame.reset();
    }

    // An untextured quad of one colour over part of the virtual screen.
    void drawQuad(float x, float y, float w, float h, const VX::Color& colour)
    {
        mQuad->setPositionXY(x, y);
        mQuad->setSize(VX::Vector2<float>(w, h));
        for (std::uint32_t i = 0; i < mQuad->getVertexCount(); ++i)
            mQuad->setVertexColor(i, colour);
        mQuad->updateVertices();
        mQuad->draw();
    }
    // White on the left half of the screen, black on the right.
    void drawEdge() { drawQuad(0.0f, 0.0f, 640.0f, 960.0f, VX::Color(1.0f, 1.0f, 1.0f, 1.0f)); }

    // The scene's middle row as `draw` leaves it in a second frame (the first one creates the targets).
    template <class Draw>
    std::vector<std::uint32_t> middleRow(Draw&& draw)
    {
        std::vector<std::uint32_t> px;
        std::uint32_t w = 0, h = 0;
        for (int frame = 0; frame < 2; ++frame) {
            mRender->beginFrame();
            draw();
            mRender->flush();
            px = VX::test::readScene(*mRender, &w, &h);
            mRender->renderFrame();
        }
        mSceneWidth = int(w);
        return std::vector<std::uint32_t>(px.begin() + std::ptrdiff_t(h / 2) * w, px.begin() + std::ptrdiff_t(h / 2 + 1) * w);
    }

    std::vector<std::uint32_t> blurredEdge(float strength)
    {
        return middleRow([&] {
            VX::RenderTarget* destination = acquireHalfScreenTarget(false);
            ASSERT_NE(destination, nullptr);
            ASSERT_EQ(mPost->beginBlur(destination, strength), 0);
            drawEdge();
            mPost->endBlur(destination);
            drawTargetFullScreen(destination);
            destination->mInUse = false;
        });
    }

    // Pixels two frames differ in; every pixel when their sizes differ.
    static std::size_t differingPixels(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
    {
        if (a.size() != b.size())
            return std::max(a.size(), b.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            differing += a[i] != b[i];
        return differing;
    }

    GamePostProcessingRenderer* mPost = nullptr;
    VX::Sprite* mQuad = nullptr;
    int mSceneWidth = 0;
};

TEST_F(PostProcessingPixels, TheBlurSpreadsAnEdgeWithItsStrengthAndKeepsFlatAreas)
{
    ASSERT_TRUE(mPost->getBlur().isReady()) << "the shipped blur shaders did not build";

    const std::vector<std::uint32_t> sharp = middleRow([&] { drawEdge(); });
    ASSERT_EQ(int(sharp.size()), mSceneWidth);
    EXPECT_LE(midGreys(sharp), 1);

    const std::vector<std::uint32_t> weak = blurredEdge(0.25f);
    const std::vector<std::uint32_t> strong = blurredEdge(1.0f);
    EXPECT_GT(midGreys(strong), midGreys(weak));
    EXPECT_GE(midGreys(strong), 6) << "a full-strength blur spreads the edge over a few pixels";

    // Away from the edge the picture is unchanged, and the fall from white to black is steady.
    const int w = int(strong.size());
    for (int x : {2, w / 4, 3 * w / 4, w - 3}) {
        EXPECT_EQ(red(strong[size_t(x)]) > 127, x < w / 2) << x;
        EXPECT_TRUE(red(strong[size_t(x)]) > 240 || red(strong[size_t(x)]) < 16) << x << ": " << red(strong[size_t(x)]);
    }
    for (int x = 1; x < w; ++x)
        ASSERT_LE(red(strong[size_t(x)]), red(strong[size_t(x - 1)]) + 2) << "at " << x;
}

// The passes read targets without alpha, so they are drawn without blending, and the blurred
// picture is an opaque batch: the frame is the one the blended passes draw, and what is drawn over
// it afterwards still blends.
TEST_F(PostProcessingPixels, TheBlurDrawnUnblendedShowsTheBlendedPixels)
{
    ASSERT_TRUE(mPost->getBlur().isReady()) << "the shipped blur shaders did not build";
    for (float strength : {1.0f, 0.6f}) {
        std::vector<std::uint32_t> frames[2];
        for (bool shortcuts : {false, true}) {
            SCOPED_TRACE(shortcuts ? "shortcuts" : "full path");
            mRender->mFrameShortcuts = shortcuts;
            std::uint32_t unblended = 0;
            // The second frame: the first one creates the targets.
            for (int frame = 0; frame < 2; ++frame) {
                mRender->beginFrame();
                VX::RenderTarget* destination = acquireHalfScreenTarget(false);
                ASSERT_NE(destination, nullptr);
                ASSERT_EQ(mPost->beginBlur(destination, strength), 0);
                drawQuad(0.0f, 0.0f, 1280.0f, 960.0f, VX::Color(0.1f, 0.3f, 0.5f, 1.0f));
                drawQuad(100.0f, 120.0f, 500.0f, 300.0f, VX::Color(0.9f, 0.8f, 0.2f, 1.0f));
                drawQuad(450.0f, 200.0f, 300.0f, 500.0f, VX::Color(1.0f, 0.1f, 0.3f, 0.55f));
                drawQuad(333.0f, 611.0f, 801.0f, 97.0f, VX::Color(0.2f, 1.0f, 0.6f, 0.3f));
                mPost->endBlur(destination);
                drawTargetFullScreen(destination);
                destination->mInUse = false;
                drawQuad(600.0f, 100.0f, 400.0f, 400.0f, VX::Color(1.0f, 1.0f, 1.0f, 0.4f));
                mRender->flush();
                unblended = mRender->mUnblendedDrawCalls;
                std::uint32_t w = 0, h = 0;
                frames[shortcuts] = VX::test::readScene(*mRender, &w, &h);
                mRender->renderFrame();
            }
            // The four passes and the blurred picture.
            EXPECT_EQ(unblended, shortcuts ? 5u : 0u);
        }
        ASSERT_EQ(frames[0].size(), frames[1].size());
        EXPECT_EQ(differingPixels(frames[0], frames[1]), 0u) << "at strength " << strength;
    }
}

// Unblended, the passes leave their targets' clears out: every pixel of each target must still be
// written. The pooled targets start the frame full of a colour the picture does not hold, so a
// pixel or a channel a pass leaves as it was shows in the frame (with red masked off, the clear
// must stay).
TEST_F(PostProcessingPixels, TheBlurPassesWriteEveryPixelOfTheirTargets)
{
    ASSERT_TRUE(mPost->getBlur().isReady()) << "the shipped blur shaders did not build";
    const auto soilPool = [&] {
        std::vector<VX::RenderTarget*> held;
        for (bool depth : {false, false, false, true}) {
            VX::RenderTarget* target = acquireHalfScreenTarget(depth);
            ASSERT_NE(target, nullptr);
            mRender->flush();
            mRender->setRenderTarget(target);
            mRender->getDevice()->clear(VX::gfx::ClearFlag::Target, 0xFFFF00FFu, 1.0f, 0);
            mRender->restoreMainRenderTarget();
            held.push_back(target);
        }
        for (VX::RenderTarget* target : held)
            target->mInUse = false;
    };
    // The scene of the second frame (the first one creates the targets).
    const auto blurredFrame = [&](bool redWritten) {
        std::vector<std::uint32_t> px;
        for (int frame = 0; frame < 2; ++frame) {
            mRender->beginFrame();
            soilPool();
            VX::RenderTarget* destination = acquireHalfScreenTarget(false);
            EXPECT_NE(destination, nullptr);
            if (!destination || mPost->beginBlur(destination, 1.0f) != 0)
                return px;
            drawQuad(0.0f, 0.0f, 1280.0f, 960.0f, VX::Color(0.1f, 0.3f, 0.5f, 1.0f));
            drawQuad(100.0f, 120.0f, 500.0f, 300.0f, VX::Color(0.9f, 0.8f, 0.2f, 1.0f));
            mRender->flush();
            // Only the passes run under the mask: the picture shows what they left in every channel.
            mRender->setColorWriteMask(redWritten, true, true, true);
            mPost->endBlur(destination);
            mRender->setColorWriteMask(true, true, true, true);
            drawTargetFullScreen(destination);
            destination->mInUse = false;
            mRender->flush();
            std::uint32_t w = 0, h = 0;
            px = VX::test::readScene(*mRender, &w, &h);
            mRender->renderFrame();
        }
        return px;
    };
    for (bool redWritten : {true, false}) {
        SCOPED_TRACE(redWritten ? "every channel written" : "red masked off");
        mRender->mFrameShortcuts = false;
        const std::vector<std::uint32_t> full = blurredFrame(redWritten);
        mRender->mFrameShortcuts = true;
        const std::vector<std::uint32_t> shortcuts = blurredFrame(redWritten);
        ASSERT_FALSE(full.empty());
        EXPECT_EQ(differingPixels(full, shortcuts), 0u);
    }
}

// Over the whole screen the blurred picture, in a target with alpha the passes fill with ones, is
// drawn unblended and the frame's clear of the main target is left out. The previous frame leaves
// magenta in the main target: a pixel the picture does not write, or writes with alpha below one,
// shows it. With alpha masked off while the passes run the picture is transparent: the clear must
// come back before it is drawn.
TEST_F(PostProcessingPixels, TheBlurredPictureOverTheScreenLeavesTheFramesClearOut)
{
    ASSERT_TRUE(mPost->getBlur().isReady()) << "the shipped blur shaders did not build";
    const auto blurredFrame = [&](bool alphaWritten, std::uint32_t* unblended) {
        std::vector<std::uint32_t> px;
        // The second frame: the first one creates the targets.
        for (int frame = 0; frame < 2; ++frame) {
            mRender->beginFrame();
            drawQuad(0.0f, 0.0f, 1280.0f, 960.0f, VX::Color(1.0f, 0.0f, 1.0f, 1.0f));
            mRender->flush();
            mRender->renderFrame();

            mRender->beginFrame();
            VX::RenderTarget* destination = acquireHalfScreenTarget(false, VX::TF_A8R8G8B8);
            EXPECT_NE(destination, nullptr);
            if (!destination || mPost->beginBlur(destination, 1.0f, true) != 0)
                return px;
            drawQuad(0.0f, 0.0f, 1280.0f, 960.0f, VX::Color(0.1f, 0.3f, 0.5f, 1.0f));
            drawQuad(100.0f, 120.0f, 500.0f, 300.0f, VX::Color(0.9f, 0.8f, 0.2f, 1.0f));
            drawQuad(450.0f, 200.0f, 300.0f, 500.0f, VX::Color(1.0f, 0.1f, 0.3f, 0.55f));
            mRender->flush();
            mRender->setColorWriteMask(true, true, true, alphaWritten);
            mPost->endBlur(destination);
            mRender->setColorWriteMask(true, true, true, true);
            mPost->drawBlurred(destination);
            destination->mInUse = false;
            // What comes after still blends.
            drawQuad(600.0f, 100.0f, 400.0f, 400.0f, VX::Color(1.0f, 1.0f, 1.0f, 0.4f));
            mRender->flush();
            *unblended = mRender->mUnblendedDrawCalls;
            std::uint32_t w = 0, h = 0;
            px = VX::test::readScene(*mRender, &w, &h);
            mRender->renderFrame();
        }
        return px;
    };
    for (bool alphaWritten : {true, false}) {
        SCOPED_TRACE(alphaWritten ? "every channel written" : "alpha masked off");
        std::uint32_t unblended[2] = {};
        mRender->mFrameShortcuts = false;
        const std::vector<std::uint32_t> full = blurredFrame(alphaWritten, &unblended[0]);
        mRender->mFrameShortcuts = true;
        const std::vector<std::uint32_t> shortcuts = blurredFrame(alphaWritten, &unblended[1]);
        ASSERT_FALSE(full.empty());
        EXPECT_EQ(differingPixels(full, shortcuts), 0u);
        // Opaque, the four passes and the picture go unblended; under the mask the picture and the
        // pass reading it blend.
        EXPECT_EQ(unblended[0], 0u);
        EXPECT_EQ(unblended[1], alphaWritten ? 5u : 3u);
    }
}

TEST_F(PostProcessingPixels, GrayscaleKeepsAsMuchOfAColourAsAskedAndGreysTheRest)
{
    ASSERT_TRUE(mPost->isGrayscaleReady()) << "the shipped grayscale shader did not build";
    struct Case
    {
        float colour; // how much of it stays
        float brightness;
        int r, g, b; // expected, within 6
    };
    // Pure red's grey is 0.299 * 255 = 76; brightness 0.5 keeps the level, 0.25 halves it.
    const Case cases[] = {
        {1.0f, 0.5f, 255, 0, 0},
        {0.0f, 0.5f, 76, 76, 76},
        {0.5f, 0.5f, 166, 38, 38},
        {0.0f, 0.25f, 38, 38, 38},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint32_t> row = middleRow([&] {
            // The program greys the texture, so the red comes from a target's texture.
            VX::RenderTarget* picture = acquireHalfScreenTarget(false);
            ASSERT_NE(picture, nullptr);
            mRender->flush();
            mRender->setRenderTarget(picture);
            mRender->getDevice()->clear(VX::gfx::ClearFlag::Target, 0xFFFF0000u, 1.0f, 0);
            mRender->restoreMainRenderTarget();
            mPost->beginGrayscale(c.colour, c.brightness);
            drawTargetFullScreen(picture);
            mRender->flush();
            mRender->resetShaderProgram();
            picture->mInUse = false;
        });
        const std::uint32_t px = row[row.size() / 2];
        EXPECT_NEAR(red(px), c.r, 6) << c.colour << " / " << c.brightness;
        EXPECT_NEAR(green(px), c.g, 6) << c.colour << " / " << c.brightness;
        EXPECT_NEAR(blue(px), c.b, 6) << c.colour << " / " << c.brightness;
    }
}

} // namespace
