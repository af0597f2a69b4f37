// The relax game's levels: chips fill the bar, a full bar drains and counts a level, chips destroyed
// during the drain are lost, and a game saved or restarted meanwhile.
#include <gtest/gtest.h>

#include "../../../engine/tests/animationeditor/scene_fixture.h"
#include "../../../engine/tests/animationeditor/scene_test_helpers.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/game_modes/relax_mode/relax_level_progress.h"

namespace {

// A bar whose marker "progress" on its top node moves the fill over 100 frames.
const char kBar[] = R"(<Scene>
  <Object type="Node" name="progress">
    <Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
    <Childs>
      <Object type="Node" name="fill">
        <Parameters X="0" Y="0" Z="0" angle="0" scaleX="0" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
        <frames loop="0">
          <frame StartFrame="0"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="0" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
          <frame StartFrame="100"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
        </frames>
      </Object>
    </Childs>
    <markers>
      <marker><name>progress</name><playList><item name="fill" from="0" to="100"/></playList></marker>
    </markers>
  </Object>
</Scene>)";

// Each test gets a fresh level counter driving a real bar scene. Tests add chips, step time
// through runUntilEvent(), and read the counter and its bar between events.
class RelaxLevels : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The XML must be registered under its id before loadScene() asks for that id.
        files.add("bar_xml", "bar.xml", kBar);
        progress.createBar(AE::loadScene("bar_xml"));
        // Without the marker the fill has nothing to move it, so stop here rather than let each
        // wait run its full length.
        ASSERT_NE(progress.getBar()->getMarker(), nullptr);
    }
    // Frames of 0.1 s until the bar reports a level-up step (at most a simulated hour).
    RelaxLevelProgress::Event runUntilEvent()
    {
        // The loop stops at the first event, so consecutive calls walk through the level-up: one
        // returns the start, the next the end. Expecting kNoEvent costs all 36000 updates.
        for (int frame = 0; frame < 36000; ++frame)
            if (const auto event = progress.update(0.1f, 1.0f); event != RelaxLevelProgress::kNoEvent)
                return event;
        return RelaxLevelProgress::kNoEvent;
    }
    // Collects a full bar and lets it drain.
    void completeLevel()
    {
        // Tops up only what is missing: with 30 of 60 collected it adds 30. Call it while
        // collecting, because chips added during a drain are not counted.
        progress.addChips(progress.getChipsNeeded() - progress.getCollectedChips());
        // A fatal assertion in a helper returns from the helper only; the calling test carries on.
        ASSERT_EQ(runUntilEvent(), RelaxLevelProgress::kLevelUpStarted);
        ASSERT_EQ(runUntilEvent(), RelaxLevelProgress::kLevelUpEnded);
    }

    // Members are destroyed in reverse order, so progress and its bar scene go before the scene
    // files.
    AE::test::SceneFiles files;
    AE::test::ScopedSceneFormat format{1};
    RelaxLevelProgress progress;
};

TEST_F(RelaxLevels, EachLevelNeedsThirtyChipsMoreThanTheLast)
{
    EXPECT_EQ(progress.getChipsNeeded(), 30u);
    progress.addChips(29);
    // The target jumps as soon as chips are added; the shown value catches up only through
    // update().
    EXPECT_FLOAT_EQ(progress.getBar()->mTargetValue, 29.0f / 30.0f);
    // One chip short: the bar settles below full and no level-up starts.
    EXPECT_EQ(runUntilEvent(), RelaxLevelProgress::kNoEvent);
    EXPECT_EQ(progress.getLevel(), 0u);
    // The fill follows the shown value through the marker.
    const AE::ISceneNode* fill = AE::findNode(progress.getBarScene(), "fill");
    ASSERT_NE(fill, nullptr);
    // Scale runs from 0 to 1 over the marker's 100 frames, so 29/30 lands near frame 97. The
    // tolerance still tells it from a full bar.
    EXPECT_NEAR(fill->getScaleX(), 29.0f / 30.0f, 0.02f);

    progress.addChips(1);
    EXPECT_EQ(runUntilEvent(), RelaxLevelProgress::kLevelUpStarted);
    EXPECT_EQ(progress.getPhase(), RelaxLevelProgress::kDraining);
    // The level-up waits for the shown value to fill, not just for the thirtieth chip.
    EXPECT_GE(progress.getBar()->mValue, 0.9999f);
    EXPECT_EQ(runUntilEvent(), RelaxLevelProgress::kLevelUpEnded);
    EXPECT_EQ(progress.getLevel(), 1u);
    EXPECT_EQ(progress.getCollectedChips(), 0u);
    EXPECT_EQ(progress.getChipsNeeded(), 60u);
    EXPECT_EQ(progress.getPhase(), RelaxLevelProgress::kCollecting);
    // The drain's fast easing is undone for the next bar.
    EXPECT_FLOAT_EQ(progress.getBar()->mProgressSpeed, 0.2f);
    EXPECT_FLOAT_EQ(progress.getBar()->mMaxKineticDifferenceCoef, 0.1f);

    progress.addChips(30);
    // The 30 chips are measured against the new need of 60, hence half a bar.
    EXPECT_FLOAT_EQ(progress.getBar()->mTargetValue, 0.5f);
    completeLevel();
    EXPECT_EQ(progress.getLevel(), 2u);
    EXPECT_EQ(progress.getChipsNeeded(), 90u);
}

TEST_F(RelaxLevels, ChipsDestroyedWhileTheBarDrainsAreLost)
{
    progress.addChips(30);
    ASSERT_EQ(runUntilEvent(), RelaxLevelProgress::kLevelUpStarted);
    progress.addChips(25);
    // The old count stays at 30 until the drain ends; only the bar's target has already dropped to
    // zero.
    EXPECT_EQ(progress.getCollectedChips(), 30u);
    EXPECT_FLOAT_EQ(progress.getBar()->mTargetValue, 0.0f);
    ASSERT_EQ(runUntilEvent(), RelaxLevelProgress::kLevelUpEnded);
    EXPECT_EQ(progress.getCollectedChips(), 0u);
    EXPECT_FLOAT_EQ(progress.getBar()->mTargetValue, 0.0f);
}

TEST_F(RelaxLevels, AGameSavedDuringTheDrainResumesAtTheNextLevelWithAnEmptyBar)
{
    progress.addChips(12);
    // Start values that capture() must overwrite, since neither is a possible result here.
    uint32_t level = 99, chips = 99;
    progress.capture(level, chips);
    EXPECT_EQ(level, 0u);
    EXPECT_EQ(chips, 12u);

    progress.addChips(18);
    ASSERT_EQ(runUntilEvent(), RelaxLevelProgress::kLevelUpStarted);
    // The level is counted only when the drain ends, so a capture in between reports one level
    // ahead with no chips.
    progress.capture(level, chips);
    EXPECT_EQ(level, 1u);
    EXPECT_EQ(chips, 0u);

    RelaxLevelProgress resumed;
    // Restored numbers and the bar's target can be checked without a scene.
    resumed.createBar(nullptr);
    resumed.restore(level, chips);
    EXPECT_EQ(resumed.getLevel(), 1u);
    EXPECT_EQ(resumed.getChipsNeeded(), 60u);
    EXPECT_EQ(resumed.getPhase(), RelaxLevelProgress::kCollecting);
    EXPECT_FLOAT_EQ(resumed.getBar()->mTargetValue, 0.0f);

    resumed.restore(2, 45);
    EXPECT_EQ(resumed.getChipsNeeded(), 90u);
    // Level 2 needs 90 chips, so 45 fill half.
    EXPECT_FLOAT_EQ(resumed.getBar()->mTargetValue, 0.5f);
}

TEST_F(RelaxLevels, ARestartDuringTheDrainLetsTheLevelUpCompleteInTheNewGame)
{
    // Starting from level 1 makes the restart's return to level 0 visible.
    completeLevel();
    progress.addChips(60);
    ASSERT_EQ(runUntilEvent(), RelaxLevelProgress::kLevelUpStarted);
    // restart() resets the level but leaves the drain running, so its end raises the new game from
    // 0 to 1 without any chips.
    progress.restart();
    EXPECT_EQ(progress.getLevel(), 0u);
    EXPECT_EQ(progress.getChipsNeeded(), 30u);
    EXPECT_EQ(runUntilEvent(), RelaxLevelProgress::kLevelUpEnded);
    EXPECT_EQ(progress.getLevel(), 1u);
    EXPECT_EQ(progress.getChipsNeeded(), 60u);
}

TEST_F(RelaxLevels, ABarWithoutItsSceneNeverCompletesALevel)
{
    RelaxLevelProgress bare;
    bare.createBar(nullptr);
    // Enough chips for the first level, so only the absent scene holds the bar back.
    bare.addChips(30);
    for (int frame = 0; frame < 1000; ++frame)
        ASSERT_EQ(bare.update(0.1f, 1.0f), RelaxLevelProgress::kNoEvent);
    EXPECT_FLOAT_EQ(bare.getBar()->mValue, 0.0f);
    // A frame of no time moves nothing either.
    progress.addChips(30);
    // This bar has its scene and a full target, so zero elapsed time alone keeps it still.
    for (int frame = 0; frame < 1000; ++frame)
        ASSERT_EQ(progress.update(0.0f, 1.0f), RelaxLevelProgress::kNoEvent);
}

} // namespace
