// The mode's background behind the field, drawn for real off screen: out of the field's view the
// far layer shows live in full colour; as the field comes into view it is greyed and drawn from a
// blurred picture taken while the field settles, which later changes of the background do not
// reach until the picture is taken again. Once settled, the greyed layer is copied from a kept
// picture of it with the pixels drawing it gives.
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "application/post_processing/game_post_processing_renderer.h"
#include "game/services/task_manager.h"
#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"
#include "game/profiles_system/game_properties.h"
#include "render/texture.h"
#include "scene_pixels.h"
#include "support/pixel_colours.h"
#include "support/scoped_user_folder.h"
#include "support/shipped_game.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

using game_test::distance;
using game_test::saturation;

class BackgroundPixels : public game_test::ShippedGameTest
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
        mProperties = std::make_unique<GameProperties>();
        mProperties->load(false);
        mMode = std::make_unique<BasicGameFieldExtension>();
        mMode->loadResources(&mTasks);
        // The unlimited queue game's background: its dusk panel and two lights (non-freeze) lie on
        // the far layer.
        mBack.reset(AE::loadScene("back_2_xml"));
        ASSERT_NE(mBack, nullptr);
        mBack->play(true);
        mBack->update(0.0f);
        mMode->mBackScene = mBack.get();
        mMode->findNonFreezeNodes();
        ASSERT_NE(mMode->mNonFreezeNodes, nullptr);
    }
    void TearDown() override
    {
        if (mMode)
            mMode->unloadResources();
        mMode.reset();
        mBack.reset();
        mProperties.reset();
        if (mPost) {
            mPost->releaseShaders();
            delete mPost;
        }
        mGame.reset();
    }

    // The background as the mode state draws it first in a frame, read in the dusk panel's middle
    // (clear of the lights).
    std::uint32_t draw(float appearance, float shownTime)
    {
        mMode->mFieldAppearance = appearance;
        mMode->mFieldShownTime = shownTime;
        // The first frame loads the sheets' textures.
        VX::test::drawFrame(*mRender, [&] { mMode->renderGrayscaleField(); });
        mRender->beginFrame();
        mMode->renderGrayscaleField();
        mRender->flush();
        std::uint32_t w = 0;
        const std::vector<std::uint32_t> px = VX::test::readScene(*mRender, &w);
        mRender->renderFrame();
        return VX::test::colourAt(px, int(w), 320, 300);
    }

    // A settled frame's whole scene and its draw calls.
    struct Frame
    {
        std::vector<std::uint32_t> px;
        std::uint32_t draws = 0;
    };
    Frame settled(float appearance)
    {
        mMode->mFieldAppearance = appearance;
        mMode->mFieldShownTime = 0.5f;
        mRender->beginFrame();
        mMode->renderGrayscaleField();
        mRender->flush();
        Frame frame;
        frame.draws = mRender->mDrawCalls;
        frame.px = VX::test::readScene(*mRender);
        mRender->renderFrame();
        return frame;
    }

    game_test::ScopedUserFolder mFolder;
    GamePostProcessingRenderer* mPost = nullptr;
    std::unique_ptr<GameProperties> mProperties;
    TaskManager mTasks;
    std::unique_ptr<AE::ISceneNode> mBack;
    std::unique_ptr<BasicGameFieldExtension> mMode;
};

TEST_F(BackgroundPixels, TheFieldInViewGreysTheFarLayerAndHoldsItsPictureUntilItSettlesAgain)
{
    const std::uint32_t live = draw(0.0f, 0.0f);
    ASSERT_GT(saturation(live), 40) << std::hex << live << ": the dusk shows in colour without the field";

    const std::uint32_t behind = draw(1.0f, 0.0f);
    EXPECT_NEAR(saturation(behind), saturation(live) * 0.4f, 6) << std::hex << behind
        << ": four tenths of the colour stay behind the field";

    // Settled: the picture stands, whatever the far layer does now.
    AE::ISceneNode* panel = AE::findNode(mBack.get(), "backdrop");
    ASSERT_NE(panel, nullptr);
    panel->setColor(VX::Color(0.1f, 1.0f, 0.1f, 1.0f));
    mBack->update(0.0f);
    EXPECT_LE(distance(draw(1.0f, 0.5f), behind), 4) << "the far layer comes from the picture";
    EXPECT_GT(distance(draw(0.0f, 0.0f), live), 40) << "out of view it is live";
    EXPECT_GT(distance(draw(1.0f, 0.05f), behind), 10) << "taken again while the field settles";
}

// The long way (the greyed layer drawn) against the kept picture: a frame with new inputs draws,
// the picture is kept once they held for two frames, and later frames copy it; a changed grey or
// view draws again.
TEST_F(BackgroundPixels, ASettledFarLayerIsCopiedFromItsKeptPictureWithTheDrawnPixels)
{
    draw(1.0f, 0.0f); // the blurred picture taken
    struct Case
    {
        const char* name;
        float appearance;
        VX::RenderView view;
    };
    const Case cases[] = {
        {"settled", 1.0f, {}},
        {"greyed less", 0.5f, {}},
        {"moved view", 0.5f, {3.0f, -2.0f, 1.0f, 1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mRender->setView(c.view);
        const Frame drawn = settled(c.appearance);
        settled(c.appearance); // kept by now
        const Frame copied = settled(c.appearance);
        EXPECT_LT(copied.draws, drawn.draws) << "the far layer is copied, not drawn";
        EXPECT_EQ(VX::test::differingPixels(drawn.px, copied.px), 0u);
        EXPECT_EQ(drawn.px.size(), copied.px.size());
    }
    mRender->setView({});
}

} // namespace
