// The main menu of a first start, off screen at the game's own size: the name window stands over
// the menu's hall, which is blurred behind it the shorter way at full strength. Over frames of the
// hall's animation every pixel should stay within the tolerance of the four passes; every other
// frame shows the picture of the frame before again. At the top
// edge of the screen the hall has a bright hem: a merged kernel clamped at the source's edge, not
// at the wide pass's picture as the four passes' fine pass is, differs there by 11 to 13 levels.
#include "application/post_processing/game_post_processing_renderer.h"
#include "application/post_processing/widget_blur_post_process_renderer.h"
#include "scene_pixels.h"
#include "support/pixel_colours.h"
#include "ui/ui_manager.h"

#include "menu_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kMenuWidth = 1280;
constexpr int kMenuHeight = 960;
constexpr float kMenuFrame = 1.0f / 60.0f;

class MainMenuBlurPixels : public menu_test::MenuFixture
{
protected:
    void TearDown() override
    {
        if (mBlur) {
            VX::UIManager::getSingleton()->removeEventListener(mBlur);
            delete mBlur;
        }
        if (auto* post = GamePostProcessingRenderer::getSingletonPtr()) {
            post->releaseShaders();
            delete post;
        }
        MenuFixture::TearDown();
    }

    // A frame of the game: the menu and the windows move on, the blur follows them.
    void menuFrame()
    {
        mStates->update(kMenuFrame);
        uiFrames(1, kMenuFrame);
        mBlur->update(kMenuFrame);
    }
    // The scene as the game draws it, through the blur behind windows.
    std::vector<std::uint32_t> drawn()
    {
        return VX::test::drawFrame(*mRender, [&] { mBlur->renderScene(); });
    }

    WidgetBlurPostProcessRenderer* mBlur = nullptr;
};

TEST_F(MainMenuBlurPixels, TheHallBehindTheFirstStartWindowStaysWithinTheShorterBlursTolerance)
{
    ASSERT_NO_FATAL_FAILURE(openOffscreen(kMenuWidth, kMenuHeight));
    (new GamePostProcessingRenderer())->loadShaders();
    ASSERT_TRUE(GamePostProcessingRenderer::getSingleton()->getBlur().isBackdropReady());
    mBlur = new WidgetBlurPostProcessRenderer();
    VX::UIManager::getSingleton()->addEventListener(mBlur);
    openMenu();
    // The window comes in and the blur ramps up to full strength; the textures upload meanwhile.
    for (int i = 0; i < 60 && mBlur->getStrength() < 1.0f; ++i) {
        menuFrame();
        drawn();
    }
    ASSERT_FLOAT_EQ(mBlur->getStrength(), 1.0f) << "no window blurred the menu";

    std::size_t differing = 0;
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        for (int i = 0; i < 15; ++i)
            menuFrame();
        mBlur->setExactBackdrop(true);
        const std::vector<std::uint32_t> exact = drawn();
        mBlur->setExactBackdrop(false);
        const std::vector<std::uint32_t> shorter = drawn();
        ASSERT_EQ(exact.size(), std::size_t(kMenuWidth) * kMenuHeight);
        // The hall, not a flat colour: a blurred picture of many colours.
        const std::set<std::uint32_t> colours(exact.begin(), exact.end());
        EXPECT_GT(colours.size(), 2000u);
        EXPECT_TRUE(game_test::withinBackdropTolerance(exact, shorter));
        differing += VX::test::differingPixels(exact, shorter);

        // The next frame shows the picture kept from this one under the window drawn sharp again:
        // the hall a frame behind, in the pixels of the frame that drew it.
        menuFrame();
        const std::vector<std::uint32_t> kept = drawn();
        ASSERT_TRUE(mBlur->drewKeptBackdrop());
        // The window stands in the middle rows; its caret may blink meanwhile.
        const std::size_t band = std::size_t(kMenuWidth) * kMenuHeight / 8;
        EXPECT_TRUE(std::equal(kept.begin(), kept.begin() + band, shorter.begin())) << "the top rows";
        EXPECT_TRUE(std::equal(kept.end() - band, kept.end(), shorter.end() - band)) << "the bottom rows";
        EXPECT_LT(VX::test::differingPixels(shorter, kept), kept.size() / 1000);
    }
    EXPECT_GT(differing, 0u) << "the shorter way did not run";
}

} // namespace
