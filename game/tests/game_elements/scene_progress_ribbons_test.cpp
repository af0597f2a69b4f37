// The progress display fed by comets, over a chip counter's display of ours: a launched amount
// reaches the display in thirds as its three comets arrive, without three idle comets it goes at
// once, and a save keeps the destination and the display.
#include "game/game_elements/core/scene_progress_with_ribbons.h"

#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "game/game_field/scenes/progressive_scene.h"

#include "goal_level_support.h"

#include <memory>

namespace {

using goal_test::kFrame;

// Each test gets a display over the chip counter node of a scene that the fixture holds, and
// drives it frame by frame through update(). A launched amount travels with the comets in mRibbons
// and raises mTargetValue of mProgressiveScene as they arrive. The display is built with false for
// ownership, so mScene has to outlive it.
class RibbonProgress : public goal_test::GoalLevel
{
protected:
    void SetUp() override
    {
        GoalLevel::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the scene would be loaded over a level that failed to start.
        if (HasFatalFailure())
            return;
        mScene.reset(AE::loadScene("chip_counter_xml"));
        ASSERT_NE(mScene, nullptr);
        mDisplay = std::make_unique<SceneProgressWithRibbons>(mScene->findByPath("/chip_counter"), false, "progress",
                                                              VX::Color::fromBytes(255, 255, 255, 255),
                                                              VX::Vector2<float>{300.0f, 60.0f});
    }
    void TearDown() override
    {
        // The display goes first because it works on a node inside mScene, and both go before the
        // level they were made in.
        mDisplay.reset();
        mScene.reset();
        GoalLevel::TearDown();
    }
    void land(SceneProgressWithRibbons& display)
    {
        // The limit of 600 frames keeps a comet that never arrives from hanging the test; the
        // assertion below then fails. That failure leaves only this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        for (int i = 0; i < 600 && !display.mRibbons.flying().empty(); ++i)
            display.update(kFrame, 1.0f);
        ASSERT_TRUE(display.mRibbons.flying().empty());
    }
    std::unique_ptr<AE::ISceneNode> mScene;
    std::unique_ptr<SceneProgressWithRibbons> mDisplay;
};

TEST_F(RibbonProgress, ALaunchedAmountReachesTheDisplayInThirdsAsItsCometsArrive)
{
    SceneProgressWithRibbons& display = *mDisplay;
    ASSERT_NE(display.mProgressiveScene->getMarker(), nullptr);
    EXPECT_EQ(display.mRibbons.idleCount(), 25u);
    display.launchRibbons({500.0f, 500.0f}, 0.3f);
    ASSERT_EQ(display.mRibbons.flying().size(), 3u);
    EXPECT_TRUE(display.mRibbons.flying()[0]->lightsHead);
    EXPECT_FALSE(display.mRibbons.flying()[1]->lightsHead);
    // 0.3 split over three comets is 0.1 each.
    EXPECT_FLOAT_EQ(display.mRibbons.flying()[2]->amount, 0.1f);
    display.update(kFrame, 1.0f);
    EXPECT_EQ(display.mProgressiveScene->mTargetValue, 0.0f) << "nothing before the comets arrive";
    float seen = 0.0f;
    for (int i = 0; i < 600 && !display.mRibbons.flying().empty(); ++i)
    {
        display.update(kFrame, 1.0f);
        const float target = display.mProgressiveScene->mTargetValue;
        // Most frames bring no arrival, so the target is compared only when it has changed.
        if (target != seen)
        {
            EXPECT_TRUE(target > seen) << "it only rises";
            seen = target;
        }
    }
    EXPECT_NEAR(display.mProgressiveScene->mTargetValue, 0.3f, 1e-6f);
    EXPECT_EQ(display.mRibbons.idleCount(), 25u) << "every comet idle again";
}

TEST_F(RibbonProgress, WithoutThreeIdleCometsTheAmountGoesToTheDisplayAtOnce)
{
    SceneProgressWithRibbons& display = *mDisplay;
    // Eight launches of three comets take 24 of the 25, which leaves one idle, too few for another
    // launch.
    for (int i = 0; i < 8; ++i)
        display.launchRibbons({500.0f, 500.0f}, 0.03f);
    ASSERT_EQ(display.mRibbons.idleCount(), 1u);
    display.launchRibbons({500.0f, 500.0f}, 0.2f);
    // No update has run yet, so the whole target comes from the last launch.
    EXPECT_FLOAT_EQ(display.mProgressiveScene->mTargetValue, 0.2f);
    EXPECT_EQ(display.mRibbons.flying().size(), 24u);
    ASSERT_NO_FATAL_FAILURE(land(display));
    // The eight flying launches add 8 * 0.03 = 0.24 to the 0.2 already there.
    EXPECT_NEAR(display.mProgressiveScene->mTargetValue, 0.44f, 1e-5f);
}

TEST_F(RibbonProgress, ASaveKeepsTheDestinationAndTheDisplay)
{
    mDisplay->mDestTailsPoint = {120.0f, 40.0f};
    mDisplay->launchRibbons({500.0f, 500.0f}, 0.5f);
    ASSERT_NO_FATAL_FAILURE(land(*mDisplay));
    for (int i = 0; i < 60; ++i)
        mDisplay->update(kFrame, 1.0f);
    SaveGameOutputSerializer out;
    out.appendRoot();
    out.saveObject("progress", *mDisplay);

    // Built with a destination of zero, so the point checked below can come only from the save.
    SceneProgressWithRibbons loaded(mScene->findByPath("/chip_counter"), false, "progress",
                                    VX::Color::fromBytes(255, 255, 255, 255), {0.0f, 0.0f});
    SaveGameInputSerializer in;
    ASSERT_EQ(in.loadFromBytes(encodeSaveGameContainer(out.printText()), "goal.dat"), 0);
    ASSERT_EQ(in.loadObject("progress", loaded), 0);
    EXPECT_EQ(loaded.mDestTailsPoint, (VX::Vector2<float>{120.0f, 40.0f}));
    EXPECT_NEAR(loaded.mProgressiveScene->mTargetValue, 0.5f, 1e-6f);
    EXPECT_NEAR(loaded.mProgressiveScene->mValue, mDisplay->mProgressiveScene->mValue, 1e-6f);
}

// A display may be given a scene loaded for it: it then sets its alpha, updates it and deletes it
// with itself; a node of another scene is left to that scene's owner.
TEST_F(RibbonProgress, ADisplayGivenItsOwnSceneTintsItAndTakesItAlong)
{
    AE::ISceneNode* scene = AE::loadScene("chip_counter_xml");
    ASSERT_NE(scene, nullptr);
    const VX::Color lent = mScene->findByPath("/chip_counter")->getColor();
    {
        // Passing true hands the scene over: it is deleted with owner at the closing brace, and
        // the raw pointer must not be used after that.
        SceneProgressWithRibbons owner(scene, true, "progress", VX::Color::fromBytes(255, 255, 255, 255),
                                       VX::Vector2<float>{300.0f, 60.0f});
        EXPECT_TRUE(owner.mProgressiveScene->mOwnScene);
        owner.update(kFrame, 0.5f);
        // Half of 255 is 127.5, cut down to 127.
        EXPECT_EQ(scene->getColor().a(), 127);
    }
    mDisplay->update(kFrame, 0.5f);
    EXPECT_EQ(mScene->findByPath("/chip_counter")->getColor(), lent);
}

} // namespace
