// A whole frame through the blur behind windows, off screen: a state draws hard stripes, the
// shipped message window is shown over it, and once the blur has ramped in the frame holds the
// stripes blurred and the window sharp on top (compared with a reference image). The window's
// final picture, scaled or letterboxed from the virtual screen, is blurred edge to edge whatever
// the window's size.
#include "application/game_state_manager.h"
#include "application/post_processing/game_post_processing_renderer.h"
#include "application/post_processing/widget_blur_post_process_renderer.h"
#include "game/states/game_state.h"
#include "game/windows/message_wnd.h"

#include "core/config_manager.h"
#include "platform/device/device.h"
#include "render/render_system.h"
#include "render/render_target.h"
#include "render/texture.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "scene_pixels.h"
#include "support/pixel_colours.h"
#include "support/shipped_game.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"
#include "../../../engine/tests/render/reference_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr float kFrame = 0.05f;

// Black and white stripes 64 units wide over the whole virtual screen, or squares of changing
// colours that meet every edge of it.
class StripesState : public IGameState
{
public:
    void load() override { setReady(true); }
    void unload() override { setReady(false); }
    void update(float) override {}
    void render() override
    {
        ++mRenders;
        if (!mQuad)
            mQuad = VX::SpriteManager<VX::Sprite>::getSingleton()->createSpriteFromTexture(nullptr);
        if (mSquares)
            return renderSquares();
        renderStripes();
        if (mWindow) {
            // Forced, as the game's states draw their own windows: skipped while marked drawn.
            mWindowDrawn += mWindow->mVisible && !mWindow->mRendered ? 1 : 0;
            mWindow->render(true);
        }
    }
    std::string getName() const override { return "Stripes"; }
    void drawSquares() { mSquares = true; }
    // A window this state draws itself over the stripes (one left to manual rendering).
    void drawWindow(VX::UIWidget* window) { mWindow = window; }
    int renders() const { return mRenders; }
    // How many renders drew the window, which is not drawn while marked drawn.
    int windowDrawn() const { return mWindowDrawn; }
    void release()
    {
        if (mQuad)
            VX::SpriteManager<VX::Sprite>::getSingleton()->destroySprite(mQuad);
        mQuad = nullptr;
    }

private:
    void renderStripes()
    {
        for (int i = 0; i < 20; ++i) {
            const float level = i % 2 ? 1.0f : 0.0f;
            mQuad->setPositionXY(64.0f * float(i), 0.0f);
            mQuad->setSize(VX::Vector2<float>(64.0f, 960.0f));
            for (std::uint32_t v = 0; v < mQuad->getVertexCount(); ++v)
                mQuad->setVertexColor(v, VX::Color(level, level, level, 1.0f));
            mQuad->updateVertices();
            mQuad->draw();
        }
    }
    // Squares of 40 units, 10 units off the screen's corner, so that the edges cut them.
    void renderSquares()
    {
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 33; ++x) {
                const int i = x * 7 + y * 13;
                mQuad->setPositionXY(40.0f * float(x) - 10.0f, 40.0f * float(y) - 10.0f);
                mQuad->setSize(VX::Vector2<float>(40.0f, 40.0f));
                const VX::Color colour(float(i % 3) * 0.5f, float(i % 5) * 0.25f, (x + y) % 2 ? 1.0f : 0.0f, 1.0f);
                for (std::uint32_t v = 0; v < mQuad->getVertexCount(); ++v)
                    mQuad->setVertexColor(v, colour);
                mQuad->updateVertices();
                mQuad->draw();
            }
    }

    VX::Sprite* mQuad = nullptr;
    VX::UIWidget* mWindow = nullptr;
    bool mSquares = false;
    int mRenders = 0;
    int mWindowDrawn = 0;
};

using game_test::midGrey;
using game_test::red;

struct WindowSize
{
    int width;
    int height;
};

class BlurredFramePixels : public game_test::ShippedGameTest
{
protected:
    virtual WindowSize windowSize() const { return {kWidth, kHeight}; }

    void SetUp() override
    {
        ShippedGameTest::SetUp();
        if (IsSkipped())
            return;
        const WindowSize size = windowSize();
        ASSERT_NO_FATAL_FAILURE(openOffscreen(size.width, size.height));
        (new GamePostProcessingRenderer())->loadShaders();
        ASSERT_TRUE(GamePostProcessingRenderer::getSingleton()->getBlur().isReady());
        mBlur = new WidgetBlurPostProcessRenderer();
        VX::UIManager::getSingleton()->addEventListener(mBlur);
        mStates = std::make_unique<GameStateManager>();
        mStripes = new StripesState();
        ASSERT_TRUE(mStates->registerState(mStripes));
        mStates->setState("Stripes");
        // The switch job runs on a worker: wait for it however long it takes.
        while (mStates->getCurrentState() != mStripes || mStates->isSwitching()) {
            mStates->update(kFrame);
            std::this_thread::yield();
        }
        mMessage = std::make_unique<MessageWnd>();
    }
    void TearDown() override
    {
        mMessage.reset();
        if (mStripes)
            mStripes->release();
        mStates.reset();
        if (mBlur) {
            VX::UIManager::getSingleton()->removeEventListener(mBlur);
            delete mBlur;
        }
        if (auto* post = GamePostProcessingRenderer::getSingletonPtr()) {
            post->releaseShaders();
            delete post;
        }
        mGame.reset();
    }

    // Frames of the window's fade and the blur's ramp.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            mMessage->getWidget()->update(kFrame);
            mBlur->update(kFrame);
        }
    }
    // The frame as renderScene draws it; the first frame after a change creates the targets.
    std::vector<std::uint32_t> frame()
    {
        std::vector<std::uint32_t> px;
        for (int i = 0; i < 2; ++i)
            px = VX::test::drawFrame(*mRender, [&] { mBlur->renderScene(); });
        VX::test::readScene(*mRender, &mSceneWidth, &mSceneHeight);
        return px;
    }
    // Pixels of scene row y that are neither near black nor near white.
    int greys(const std::vector<std::uint32_t>& px, std::uint32_t y) const
    {
        return game_test::midGreys(std::span(px).subspan(size_t(y) * mSceneWidth, mSceneWidth));
    }
    // The picture the window shows once the frame has ended: the scene scaled to the window.
    std::vector<std::uint32_t> windowPicture(std::uint32_t* width, std::uint32_t* height)
    {
        mRender->beginFrame();
        mBlur->renderScene();
        mRender->renderFrame();
        VX::gfx::Surface* back = nullptr;
        mRender->getDevice()->getBackBuffer(0, &back);
        std::vector<std::uint32_t> px;
        EXPECT_EQ(mRender->getDevice()->readPixels(back, &px, width, height), VX::gfx::Ok);
        back->release();
        return px;
    }

    WidgetBlurPostProcessRenderer* mBlur = nullptr;
    std::unique_ptr<GameStateManager> mStates;
    StripesState* mStripes = nullptr;
    std::unique_ptr<MessageWnd> mMessage;
    std::uint32_t mSceneWidth = 0;
    std::uint32_t mSceneHeight = 0;
};

TEST_F(BlurredFramePixels, AShownWindowBlursTheFrameBehindItAndStaysSharp)
{
    const std::vector<std::uint32_t> plain = frame();
    ASSERT_EQ(plain.size(), size_t(mSceneWidth) * mSceneHeight);
    const std::uint32_t top = mSceneHeight / 16; // above the window
    EXPECT_LE(greys(plain, top), 2) << "hard stripes without a window";

    mMessage->show("MESSAGE_OK");
    frames(2);
    EXPECT_FLOAT_EQ(mBlur->getStrength(), 0.5f);
    frames(4);
    ASSERT_FLOAT_EQ(mBlur->getStrength(), 1.0f);
    const std::vector<std::uint32_t> blurred = frame();
    EXPECT_GE(greys(blurred, top), 19 * 4) << "every stripe edge spread over a few pixels";
    EXPECT_TRUE(VX::test::matchesReference("blurred_frame_behind_window", blurred, mSceneWidth, mSceneHeight, 4));

    // The window is drawn sharp over the blurred stripes: its opaque button face is the one drawn
    // over the plain stripes.
    // (The frame after a blurred one skips the window once: it was drawn sharp already.)
    std::vector<std::uint32_t> sharp;
    for (int i = 0; i < 2; ++i)
        sharp = VX::test::drawFrame(*mRender, [&] { mStates->render(); });
    for (std::uint32_t y = mSceneHeight * 266 / 480; y < mSceneHeight * 288 / 480; ++y)
        for (std::uint32_t x = mSceneWidth * 280 / 640; x < mSceneWidth * 360 / 640; ++x) {
            const size_t i = size_t(y) * mSceneWidth + x;
            ASSERT_NEAR(red(blurred[i]), red(sharp[i]), 4) << "at (" << x << ", " << y << ")";
        }

    // Hidden, the window fades and the blur goes with it.
    mMessage->hideMessageWnd();
    frames(6);
    EXPECT_EQ(mBlur->getStrength(), 0.0f);
    EXPECT_LE(greys(frame(), top), 2);
}

// At full strength the backdrop is blurred the shorter way, within the tolerance of the four
// passes over hard edges everywhere and at every edge of the screen; the window stays as sharp as
// it is over the exact blur. Stripes, and squares the screen edges cut.
TEST_F(BlurredFramePixels, TheShorterBackdropBlurStaysWithinItsToleranceOfTheFourPasses)
{
    mMessage->show("MESSAGE_OK");
    frames(6);
    ASSERT_FLOAT_EQ(mBlur->getStrength(), 1.0f);
    const auto blurredFrame = [&](bool exact) {
        mBlur->setExactBackdrop(exact);
        return frame();
    };
    for (bool squares : {false, true}) {
        SCOPED_TRACE(squares ? "squares" : "stripes");
        if (squares)
            mStripes->drawSquares();
        const std::vector<std::uint32_t> exact = blurredFrame(true);
        const std::vector<std::uint32_t> shorter = blurredFrame(false);
        EXPECT_TRUE(game_test::withinBackdropTolerance(exact, shorter));
        EXPECT_GT(VX::test::differingPixels(exact, shorter), 0u) << "the shorter way did not run";
        // The window's opaque button face is drawn over either blur alike.
        for (std::uint32_t y = mSceneHeight * 266 / 480; y < mSceneHeight * 288 / 480; ++y)
            for (std::uint32_t x = mSceneWidth * 280 / 640; x < mSceneWidth * 360 / 640; ++x) {
                const size_t i = size_t(y) * mSceneWidth + x;
                ASSERT_EQ(exact[i], shorter[i]) << "at (" << x << ", " << y << ")";
            }
    }
}

// At full strength the blurred frame is drawn on every other frame, and the picture kept from the
// frame before stands in between, the window sharp over it on every frame. What would make the
// kept picture wrong draws the frame afresh at once.
TEST_F(BlurredFramePixels, AtFullStrengthTheFrameBehindTheWindowIsDrawnOnEveryOtherFrame)
{
    mMessage->show("MESSAGE_OK");
    frames(6);
    ASSERT_FLOAT_EQ(mBlur->getStrength(), 1.0f);
    const auto one = [&] { return VX::test::drawFrame(*mRender, [&] { mBlur->renderScene(); }); };
    // No frame was drawn while the blur ramped in, so the first blurred frame holds the window too
    // and is not shown twice.
    const int before = mStripes->renders();
    std::vector<std::vector<std::uint32_t>> pictures;
    std::string kept;
    for (int i = 0; i < 6; ++i) {
        pictures.push_back(one());
        kept += mBlur->drewKeptBackdrop() ? 'K' : 'D';
    }
    EXPECT_EQ(kept, "DDKDKD");
    EXPECT_EQ(mStripes->renders() - before, 4);
    EXPECT_EQ(pictures[2], pictures[1]) << "the kept picture and the sharp window over it";
    EXPECT_EQ(pictures[5], pictures[1]);

    // A change behind the window shows one frame late at most.
    mStripes->drawSquares();
    const std::vector<std::uint32_t> late = one();
    ASSERT_TRUE(mBlur->drewKeptBackdrop());
    EXPECT_EQ(late, pictures[1]);
    const std::vector<std::uint32_t> squares = one();
    ASSERT_FALSE(mBlur->drewKeptBackdrop());
    EXPECT_GT(VX::test::differingPixels(late, squares), late.size() / 4);

    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"a device reset", [&] { mBlur->raiseDeviceReset(); }},
        {"the window shown again", [&] { mMessage->show("MESSAGE_OK"); }},
        {"the exact way", [&] { mBlur->setExactBackdrop(true); }},
        {"the exact way left", [&] { mBlur->setExactBackdrop(false); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        // Up to a frame drawn afresh, which the next one may stand in for.
        do
            one();
        while (mBlur->drewKeptBackdrop());
        change();
        one();
        EXPECT_FALSE(mBlur->drewKeptBackdrop());
    }

    // Fading out, the blur changes on every frame.
    mMessage->hideMessageWnd();
    for (int i = 0; i < 5; ++i) {
        frames(1);
        one();
        EXPECT_FALSE(mBlur->drewKeptBackdrop()) << "frame " << i << " of the fade";
    }
}

// A window its state draws itself (the game's in-game menu) that becomes the sharp one when a
// window over it goes was drawn into that frame's blurred picture, unmarked: the picture holds it
// and is not shown again. The picture is kept again once the window is drawn sharp only.
TEST_F(BlurredFramePixels, APictureThatHoldsAWindowItsStateDrawsIsNotShownAgain)
{
    VX::UIWidget* menu = mMessage->getWidget();
    menu->mManualRendering = true;
    mStripes->drawWindow(menu);
    mMessage->show("MESSAGE_OK");
    frames(6);
    ASSERT_FLOAT_EQ(mBlur->getStrength(), 1.0f);
    const auto one = [&] { VX::test::drawFrame(*mRender, [&] { mBlur->renderScene(); }); };
    MessageWnd above;
    const auto step = [&] {
        above.getWidget()->update(kFrame);
        frames(1);
        one();
    };
    above.show("MESSAGE_OK");
    for (int i = 0; i < 6; ++i)
        step();

    above.hideMessageWnd();
    std::string kept;
    int heldWindow = 0;
    for (int i = 0; i < 12; ++i) {
        const int drawn = mStripes->windowDrawn();
        step();
        const bool held = mStripes->windowDrawn() > drawn;
        kept += mBlur->drewKeptBackdrop() ? 'K' : (held ? 'W' : 'D');
        heldWindow += held ? 1 : 0;
    }
    SCOPED_TRACE(kept);
    ASSERT_GT(heldWindow, 0) << "the window under the one that went was drawn into a picture";
    EXPECT_EQ(kept.find("WK"), std::string::npos) << "W: the picture held the window; K: kept";
    EXPECT_NE(kept.find('K'), std::string::npos) << "a picture without the window is kept";
}

class BlurredWindowPixels : public BlurredFramePixels, public testing::WithParamInterface<WindowSize>
{
protected:
    WindowSize windowSize() const override { return GetParam(); }
};

// Beside every stripe edge, above and below the message window, the window's picture is grey once
// blurred and black or white while plain: no part of the screen keeps the sharp frame.
TEST_P(BlurredWindowPixels, TheWholePictureIsBlurredBehindAWindow)
{
    VX::Vector2<float> size, offset;
    float scale = 0.0f;
    VX::getScreenViewport(size, offset, scale);
    ASSERT_GT(scale, 0.0f);
    // Probes 4 units either side of each edge between stripes, in rows near the top and the bottom.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> probes;
    for (int edge = 1; edge < 20; ++edge)
        for (const float side : {-4.0f, 4.0f})
            for (const float row : {40.0f, 920.0f})
                probes.emplace_back(std::uint32_t(offset.x + (64.0f * float(edge) + side) * scale),
                                    std::uint32_t(offset.y + row * scale));
    const auto greyProbes = [&](const std::vector<std::uint32_t>& px, std::uint32_t width) {
        int n = 0;
        for (const auto& [x, y] : probes)
            n += midGrey(px[size_t(y) * width + x]);
        return n;
    };

    std::uint32_t width = 0, height = 0;
    std::vector<std::uint32_t> plain;
    for (int i = 0; i < 2; ++i)
        plain = windowPicture(&width, &height);
    ASSERT_EQ(width, std::uint32_t(GetParam().width));
    ASSERT_EQ(height, std::uint32_t(GetParam().height));
    EXPECT_EQ(greyProbes(plain, width), 0) << "hard stripes without a window";

    mMessage->show("MESSAGE_OK");
    frames(6);
    ASSERT_FLOAT_EQ(mBlur->getStrength(), 1.0f);
    std::vector<std::uint32_t> blurred;
    for (int i = 0; i < 2; ++i)
        blurred = windowPicture(&width, &height);
    for (const auto& [x, y] : probes)
        EXPECT_TRUE(midGrey(blurred[size_t(y) * width + x]))
            << "sharp at (" << x << ", " << y << "): " << std::hex << blurred[size_t(y) * width + x];
}

// The window's own size, one the scene is scaled up to, and a wider one with bars at the sides.
INSTANTIATE_TEST_SUITE_P(WindowSizes, BlurredWindowPixels,
                         testing::Values(WindowSize{1280, 960}, WindowSize{1600, 1200}, WindowSize{1920, 1080}),
                         [](const testing::TestParamInfo<WindowSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
