// The amulet bar on a level of ours over the goals' back scene: the chip queue bar's progress is
// handed to the amulet in steps of at least 0.01, the goal waits for the amulet to (almost) fill,
// and a save keeps the bar and the amulet.
#include "game/game_elements/goals/amulet_progress_bar_game_element.h"

#include "game/game_elements/goals/chips_queue_progress.h"
#include "game/game_field/scenes/progressive_scene.h"

#include "goal_level_support.h"

#include <string>

namespace {

using goal_test::kFrame;
using Amulet = AmuletProgressBarGameElement;

// Checks how a queue of chips drives an amulet scene, by keeping three figures apart: the bar's
// own progress, the target value last handed to the amulet, and the value the amulet has reached
// so far. Most tests call `rollQueue()` by hand and then `update()`, because the bar's progress
// reaches the amulet only in an update. Elements come either from the level or from `buildAmulet`,
// which varies the chip count and the amulet parameters. The last test makes real moves instead.
// The back scene must be in place before a level starts, so the fixture's set-up loads it.
class AmuletBar : public goal_test::GoalLevel
{
protected:
    void SetUp() override
    {
        GoalLevel::SetUp();
        // A failed ASSERT in the base set-up only returns from that function, so without this
        // check the back scene would be loaded on a half-built fixture.
        if (!HasFatalFailure())
            useBackScene("goal_back_xml");
    }
    Amulet* amulet() const { return element<Amulet>("AmuletProgressBarGameElement"); }
    // Frames of the element alone (the level is not played).
    void runAmulet(Amulet& element, float seconds)
    {
        // Adding 0.5 before the cast rounds to the nearest frame: 1.0 s gives 60.5, cut to 60.
        // Plain truncation could lose a frame when the product falls just under a whole number.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i)
            element.update(kFrame);
    }
    // An amulet bar over the back scene's amulet whose queue holds `chips` chips of colour 1.
    Amulet* buildAmulet(int chips, const std::string& more)
    {
        // `more` is pasted in as raw XML after the fixed parameters, so it must hold complete
        // Parameter elements; an empty string builds a bar with no amulet.
        return buildElement<Amulet>(
            "AmuletProgressBarGameElement",
            R"(<Parameter name="ProgressiveScene"><Value v="chips_queue_xml"/></Parameter>)"
            R"(<Parameter name="configName"><Value v="chips_queue_config_xml"/></Parameter>)"
            R"(<Parameter name="ChipTypes"><Segments><Segment targetCount=")" +
                std::to_string(chips) + R"("><Type name="Plain_1"/></Segment></Segments></Parameter>)" + more);
    }
};

TEST_F(AmuletBar, TheGoalIsReachedWhenTheAmuletHasFilledNotWhenTheBarHas)
{
    start("level_goal_amulet_xml", false);
    Amulet& element = *amulet();
    ASSERT_NE(element.mProgressBar, nullptr);
    EXPECT_EQ(element.mProgressBar->mChipsQueue.size(), 6u);
    ASSERT_NE(element.mAmuletNode, nullptr);
    EXPECT_EQ(element.mAmuletNode, backScene->findByPath("/amulet")) << "a node of the back scene";
    EXPECT_FALSE(element.mOwnAmulet);
    ASSERT_NE(element.mAmuletParentNode, nullptr);
    EXPECT_TRUE(element.mAmuletParentNode->isPlaying());
    // The parent plays from the start while its children, the gems, must all still be at rest.
    for (const AE::ISceneNode* gem : element.mAmuletParentNode->getChildren())
        EXPECT_FALSE(gem->isPlaying()) << gem->getName();
    EXPECT_EQ(element.mStartFrame, 0);
    EXPECT_EQ(element.mEndFrame, 100);
    ASSERT_NE(element.mAmuletProgressScene, nullptr);
    ASSERT_NE(element.mAmuletProgressScene->getMarker(), nullptr) << "amulet_down";
    EXPECT_EQ(element.getProgress(), 0.0f);

    // One roll for each of the six chips fills the bar before the amulet has seen any of it; the
    // single update that follows hands over the whole 1.0 at once.
    for (int i = 0; i < 6; ++i)
        element.mProgressBar->rollQueue();
    element.update(kFrame);
    EXPECT_EQ(element.mProgressBar->getProgress(), 1.0f);
    EXPECT_EQ(element.mAmuletProgressScene->mTargetValue, 1.0f);
    EXPECT_LT(element.getProgress(), 0.1f) << "the bar is full, the amulet is not";
    float last = element.getProgress();
    int frames = 0;
    // The limit of 1200 frames, 20 seconds at 60 a second, keeps a stuck amulet from looping
    // forever; the check for 1.0 below then fails.
    for (; frames < 1200 && element.getProgress() < 1.0f; ++frames)
    {
        element.update(kFrame);
        ASSERT_GE(element.getProgress(), last);
        last = element.getProgress();
    }
    EXPECT_EQ(element.getProgress(), 1.0f);
    // Progress reads exactly 1 while the scene's own value is still between 0.97 and 1, so the two
    // must not be taken as equal near the end.
    EXPECT_GT(element.mAmuletProgressScene->mValue, 0.97f);
    EXPECT_LT(element.mAmuletProgressScene->mValue, 1.0f) << "complete before the amulet is wholly full";
}

TEST_F(AmuletBar, ChangesOfTheBarBelowAHundredthAreHeldBackUntilTheyAddUp)
{
    start("level_goal_amulet_xml", false);
    // With 120 chips one roll is worth 1/120, about 0.0083 and under the 0.01 step, while two make
    // about 0.0167 and pass it. The second roll is just as small as the first, so the difference
    // has to be measured from the last value handed on, not from the previous frame.
    Amulet* element = buildAmulet(120, R"(<Parameter name="amuletScene"><Value v="@back/amulet"/></Parameter>)"
                                       R"(<Parameter name="parentName"><Value v="gems"/></Parameter>)");
    ASSERT_EQ(element->mProgressBar->mChipsQueue.size(), 120u);
    element->mProgressBar->rollQueue();
    element->update(kFrame);
    EXPECT_EQ(element->mCurrentProgress, 0.0f) << "1/120 is held back";
    EXPECT_EQ(element->mAmuletProgressScene->mTargetValue, 0.0f);
    element->mProgressBar->rollQueue();
    element->update(kFrame);
    EXPECT_FLOAT_EQ(element->mCurrentProgress, 2.0f / 120.0f);
    EXPECT_FLOAT_EQ(element->mAmuletProgressScene->mTargetValue, 2.0f / 120.0f);
}

TEST_F(AmuletBar, WithoutAnAmuletTheBarHoldsNothingBackAndWithoutItsParentTheAmuletStillFills)
{
    start("level_goal_amulet_xml", false);
    Amulet* none = buildAmulet(2, "");
    EXPECT_EQ(none->mAmuletNode, nullptr);
    // Nothing has been rolled here, yet the element already reports 1.
    EXPECT_EQ(none->getProgress(), 1.0f) << "no amulet to wait for";

    Amulet* parentless = buildAmulet(2, R"(<Parameter name="amuletScene"><Value v="@back/amulet"/></Parameter>)");
    EXPECT_EQ(parentless->mAmuletParentNode, nullptr);
    parentless->mProgressBar->rollQueue();
    parentless->update(kFrame);
    EXPECT_EQ(parentless->mAmuletProgressScene->mTargetValue, 0.5f);

    Amulet* lost = buildAmulet(2, R"(<Parameter name="amuletScene"><Value v="@back/amulet"/></Parameter>)"
                                  R"(<Parameter name="parentName"><Value v="nothing"/></Parameter>)");
    EXPECT_EQ(lost->mAmuletParentNode, nullptr) << "a name of no node under the amulet";

    // The returned element is not needed: with no ChipTypes given, only the logged warning is
    // checked.
    buildElement<Amulet>("AmuletProgressBarGameElement", "");
    EXPECT_TRUE(log.contains("\"ChipTypes\" holds no Segments: nothing is counted", "WARNING:"));
    acceptLog();
}

TEST_F(AmuletBar, ASaveKeepsTheBarAndTheAmulet)
{
    start("level_goal_amulet_xml", false);
    amulet()->mProgressBar->rollQueue();
    amulet()->mProgressBar->rollQueue();
    runAmulet(*amulet(), 1.0f);
    const float value = amulet()->mAmuletProgressScene->mValue;
    // A value above zero is needed here, or a load that dropped it could pass unnoticed.
    ASSERT_GT(value, 0.0f);
    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements("level_goal_amulet_xml"));
    // The element is looked up again after the reload instead of keeping a reference from before
    // it.
    Amulet& element = *amulet();
    // Two rolls lock the entries at 0 and 1, so the border between 1 and 2 shows that the exact
    // count came back.
    EXPECT_TRUE(element.mProgressBar->mChipsQueue[1].mLocked);
    EXPECT_FALSE(element.mProgressBar->mChipsQueue[2].mLocked);
    // Saves keep six significant digits.
    EXPECT_NEAR(element.mCurrentProgress, 2.0f / 6.0f, 1e-6f);
    // One third written as 0.333333 is off by about 3.3e-7, which the tolerance of 1e-6 covers.
    EXPECT_NEAR(element.mAmuletProgressScene->mTargetValue, 2.0f / 6.0f, 1e-6f);
    EXPECT_NEAR(element.mAmuletProgressScene->mValue, value, 1e-6f);
}

TEST_F(AmuletBar, ASaveWithoutAnAmuletKeepsTheGoalDone)
{
    start("level_goal_amulet_xml", false);
    Amulet* saved = buildAmulet(2, "");
    // The element goes through the save format in memory, without a level reload: saved as an
    // object, printed, encoded as a container, then read into a second element built with the same
    // parameters.
    SaveGameOutputSerializer out;
    out.appendRoot();
    out.saveObject("amulet", *saved);
    Amulet* loaded = buildAmulet(2, "");
    SaveGameInputSerializer in;
    ASSERT_EQ(in.loadFromBytes(encodeSaveGameContainer(out.printText()), "goal.dat"), 0);
    ASSERT_EQ(in.loadObject("amulet", *loaded), 0);
    EXPECT_EQ(loaded->mAmuletProgressScene, nullptr) << "no default amulet scene made by the load";
    EXPECT_EQ(loaded->getProgress(), 1.0f);
}

TEST_F(AmuletBar, PlayedTheLevelIsWonOnceTheAmuletHasFilled)
{
    start("level_goal_amulet_xml");
    Amulet& element = *amulet();
    int moves = 0;
    // Sixty moves is the upper limit, so a level that cannot fill the bar fails the next check
    // instead of hanging.
    for (; moves < 60 && element.mProgressBar->getProgress() < 1.0f; ++moves)
        ASSERT_NO_FATAL_FAILURE(move());
    EXPECT_EQ(element.mProgressBar->getProgress(), 1.0f) << moves << " moves";
    // A full bar is only half the way; these eight seconds of play let the amulet catch up.
    run(8.0f);
    EXPECT_EQ(element.getProgress(), 1.0f);
}

} // namespace
