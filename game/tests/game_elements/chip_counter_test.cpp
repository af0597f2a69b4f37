// The scene progressive chip counter played on a level of ours: chips of its kinds fill the bar,
// threshold animations start once, a regress takes chips back, and a save mid-level keeps the
// count without replaying what has passed.
#include "game/game_elements/goals/scene_progressive_chip_counter.h"

#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "game/game_field/chip.h"
#include "game/game_elements/core/chip_counter_trigger.h"
#include "game/game_field/scenes/progressive_scene.h"

#include "goal_level_support.h"

#include <pugixml.hpp>

#include <string>
#include <utility>

namespace {

using goal_test::kFrame;

class ChipCounter : public goal_test::GoalLevel
{
protected:
    SceneProgressiveChipCounter* counter() const
    {
        return element<SceneProgressiveChipCounter>("SceneProgressiveChipCounter");
    }
    // A resting chip of the colour group, or null.
    Chip* chipOf(int group) const
    {
        for (int column = 0; column < field->gridWidth; ++column)
            for (int row = 1; row <= field->gridHeight; ++row)
                if (Chip* chip = field->getCell(column, row)->chip; chip && chip->mGroup == group && chip->mState == STND)
                    return chip;
        return nullptr;
    }
    // Destroys one chip of each group in turn and lets the field settle after each.
    void destroy(std::initializer_list<int> groups)
    {
        for (int group : groups)
        {
            Chip* chip = chipOf(group);
            ASSERT_NE(chip, nullptr) << group;
            field->destroyChip(chip, true, false);
            run(1.5f);
        }
    }
    AE::ISceneNode* node(const char* path) const { return counter()->mProgressiveScene->getScene()->findByPath(path); }
};

TEST_F(ChipCounter, ChipsOfItsKindsFillTheBarAndOthersDoNot)
{
    start("level_goal_chips_xml");
    SceneProgressiveChipCounter* goalCounter = counter();
    ASSERT_NE(goalCounter, nullptr);
    ASSERT_NE(goalCounter->mProgressiveScene, nullptr);
    EXPECT_TRUE(goalCounter->mProgressiveScene->mOwnScene);
    ChipCounterTrigger& trigger = *goalCounter->mChipCounterTrigger;
    EXPECT_EQ(trigger.mTargetCount, 12);
    // One chip of every colour at once, counted before anything falls into their cells.
    std::vector<Chip*> chips;
    for (int group = 1; group <= 6; ++group)
        chips.push_back(chipOf(group));
    const int before = trigger.mTotalCount;
    for (Chip* chip : chips)
    {
        ASSERT_NE(chip, nullptr);
        field->destroyChip(chip, true, false);
    }
    frame();
    frame();
    EXPECT_EQ(trigger.mTotalCount - before, 3) << "only colours 1 to 3 count";

    // The count held where the test puts it, the display follows.
    trigger.mCounting = false;
    trigger.mCount = trigger.mTotalCount = 5;
    run(8.0f);
    EXPECT_FLOAT_EQ(goalCounter->mProgressiveScene->mTargetValue, 5.0f / 12.0f);
    EXPECT_FLOAT_EQ(goalCounter->getProgress(), 5.0f / 12.0f);
    EXPECT_FLOAT_EQ(goalCounter->mProgressiveScene->mValue, 5.0f / 12.0f) << "the bar eases to the count";
    ASSERT_NE(goalCounter->mProgressiveScene->getTextNode(), nullptr);
    EXPECT_EQ(goalCounter->mProgressiveScene->getTextNode()->getText(), u"5/12");
    EXPECT_FALSE(field->isLevelCompleted());

    trigger.mCount = trigger.mTotalCount = 12;
    goal->progress = 1.0f;
    frame();
    EXPECT_GT(goalCounter->getProgress(), 0.999f);
    frame();
    EXPECT_TRUE(field->isLevelCompleted()) << "the goal reached ends the level";
}

// Thresholds: 0 starts in the first update, 0.5 once half the chips are in, each only once.
TEST_F(ChipCounter, ThresholdAnimationsStartOnceTheProgressReachesThem)
{
    start("level_goal_chips_xml", false);
    ASSERT_EQ(counter()->actions().size(), 2u);
    EXPECT_FALSE(node("/chip_counter/bar_back")->isPlaying());
    EXPECT_FALSE(node("/chip_counter/caption")->isPlaying());
    counter()->update(kFrame);
    EXPECT_TRUE(node("/chip_counter/bar_back")->isPlaying()) << "threshold 0 starts at once";
    EXPECT_FALSE(node("/chip_counter/caption")->isPlaying());
    ASSERT_EQ(counter()->actions().size(), 1u);

    ChipCounterTrigger& trigger = *counter()->mChipCounterTrigger;
    trigger.mTotalCount = 5; // 0.4167: not yet
    counter()->update(kFrame);
    EXPECT_FALSE(node("/chip_counter/caption")->isPlaying());
    trigger.mTotalCount = 6;
    counter()->update(kFrame);
    EXPECT_TRUE(node("/chip_counter/caption")->isPlaying());
    EXPECT_TRUE(counter()->actions().empty());
}

TEST_F(ChipCounter, ASaveKeepsTheCountAndPassedActionsDoNotPlayAgain)
{
    start("level_goal_chips_xml");
    ChipCounterTrigger& trigger = *counter()->mChipCounterTrigger;
    trigger.mCounting = false;
    trigger.mCount = trigger.mTotalCount = 7;
    run(8.0f);
    EXPECT_TRUE(counter()->actions().empty());
    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements("level_goal_chips_xml"));
    EXPECT_EQ(counter()->mChipCounterTrigger->mTotalCount, 7);
    EXPECT_NEAR(counter()->mProgressiveScene->mValue, 7.0f / 12.0f, 1e-4f);
    EXPECT_EQ(counter()->actions().size(), 0u) << "both thresholds lie below the restored progress";
}

// A player's save holds the level by its number, so a save made before the level's goal changed is
// read into the new goal: the count stays, the bar and the "n/max" text measure it by the level's
// own target, not by the one of the save.
TEST_F(ChipCounter, ASaveFromBeforeTheGoalChangedCountsTowardTheLevelsOwnTarget)
{
    start("level_goal_chips_xml");
    ChipCounterTrigger& trigger = *counter()->mChipCounterTrigger;
    trigger.mCounting = false;
    trigger.mCount = trigger.mTotalCount = 6;
    run(8.0f);
    ASSERT_EQ(counter()->mProgressiveScene->mMaxTextValue, 12u);
    // As the level with a goal of eight chips saved it: six of eight, three quarters of the bar.
    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements("level_goal_chips_xml", [](std::string& saved) {
        for (const auto& [from, to] : {std::pair<std::string, std::string>{"<mMaxTextValue v=\"12\"", "<mMaxTextValue v=\"8\""},
                                       {"<mValue v=\"0.5\"", "<mValue v=\"0.75\""},
                                       {"<mTargetValue v=\"0.5\"", "<mTargetValue v=\"0.75\""}}) {
            const std::size_t at = saved.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            saved.replace(at, from.size(), to);
        }
    }));
    counter()->update(kFrame);
    EXPECT_EQ(counter()->mChipCounterTrigger->mTotalCount, 6);
    EXPECT_EQ(counter()->mProgressiveScene->mMaxTextValue, 12u);
    EXPECT_NEAR(counter()->mProgressiveScene->mValue, 0.5f, 0.01f) << "the bar does not run back from the old share";
    EXPECT_EQ(counter()->mProgressiveScene->getTextNode()->getText(), VX::WString(u"6/12"));
}

// Counters built from blocks of our own: the regress, and the failures the level file can cause.
class ChipCounterBlock : public ChipCounter
{
protected:
    SceneProgressiveChipCounter* build(const std::string& parameters)
    {
        return buildElement<SceneProgressiveChipCounter>("Scene Progressive Chip Counter", parameters);
    }
};

const char kSegments[] = R"(<Parameter name="ChipTypes"><Segments><Segment targetCount="10"/></Segments></Parameter>)";

TEST_F(ChipCounterBlock, ARegressTakesChipsBackAtItsIntervalAndZeroNeverDoes)
{
    start("level_goal_chips_xml", false);
    struct Case {
        const char* value;
        int afterTwoAndAHalfSeconds;
    };
    for (const Case c : {Case{"3", 4}, Case{"-3", 4}, Case{"0", 10}})
    {
        SCOPED_TRACE(c.value);
        SceneProgressiveChipCounter* regressing =
            build(std::string(kSegments) + R"(<Parameter name="RegressDelay"><Value v="1"/></Parameter>)" +
                  R"(<Parameter name="RegressValue"><Value v=")" + c.value + R"("/></Parameter>)");
        regressing->mChipCounterTrigger->addCount(10);
        regressing->activate();
        for (int i = 0; i < 150; ++i)
            regressing->update(kFrame);
        EXPECT_EQ(regressing->mChipCounterTrigger->mTotalCount, c.afterTwoAndAHalfSeconds);
    }
    acceptLog(); // the blocks name no display
}

const char kTailed[] =
    R"(<Parameter name="ChipTypes"><Segments><Segment targetCount="20"/></Segments></Parameter>)"
    R"(<Parameter name="ProgressiveScene"><Value v="chip_counter_xml"/></Parameter>)"
    R"(<Parameter name="ProgressiveSceneNodeMarker"><Value v="progress"/></Parameter>)"
    R"(<Parameter name="IsUsingTails"><Value v="2"/></Parameter>)"
    R"(<Parameter name="TailsDestPointX"><Value v="300"/></Parameter>)"
    R"(<Parameter name="TailsDestPointY"><Value v="60"/></Parameter>)"
    R"(<Parameter name="TailsColorR"><Value v="1"/></Parameter><Parameter name="TailsColorG"><Value v="1"/></Parameter>)"
    R"(<Parameter name="TailsColorB"><Value v="1"/></Parameter><Parameter name="TailsColorA"><Value v="1"/></Parameter>)";

// A chip's comets saved on their way fly on after the load and bring its share to the bar as they
// land, once.
TEST_F(ChipCounterBlock, CometsSavedOnTheirWayBringTheirShareAsTheyLand)
{
    start("level_goal_chips_xml", false);
    SceneProgressiveChipCounter* tailed = build(kTailed);
    Chip chip;
    chip.mGroup = 3;
    chip.mPosition = {2.0f, 5.0f};
    tailed->mChipCounterTrigger->addCount(1);
    tailed->onChipCounted(chip);
    tailed->update(kFrame);
    SaveGameOutputSerializer out;
    out.appendRoot();
    out.saveObject("counter", *tailed);

    SceneProgressiveChipCounter* loaded = build(kTailed);
    SaveGameInputSerializer in;
    ASSERT_EQ(in.loadFromBytes(encodeSaveGameContainer(out.printText()), "goal.dat"), 0);
    ASSERT_EQ(in.loadObject("counter", *loaded), 0);
    EXPECT_EQ(loaded->mTails->flying().size(), 3u) << "the comets fly on";
    EXPECT_EQ(loaded->getProgress(), 0.0f) << "the bar waits for them";
    for (int i = 0; i < 600 && !loaded->mTails->flying().empty(); ++i)
        loaded->update(kFrame);
    EXPECT_NEAR(loaded->getProgress(), 0.05f, 1e-6f);
    acceptLog(); // the block names no zone
}

TEST_F(ChipCounterBlock, CometsCarryTheCountedShareToTheBarAndABurstBeyondThemWaitsForTheNextLaunch)
{
    start("level_goal_chips_xml", false);
    SceneProgressiveChipCounter* tailed = build(kTailed);
    ASSERT_NE(tailed->mProgressiveScene, nullptr);
    EXPECT_EQ(tailed->mTailsMode, 2);
    ASSERT_NE(tailed->mTails, nullptr);
    EXPECT_EQ(tailed->mTails->idleCount(), 32u);
    const auto land = [&] {
        for (int i = 0; i < 600 && !tailed->mTails->flying().empty(); ++i)
            tailed->update(kFrame);
        ASSERT_TRUE(tailed->mTails->flying().empty());
    };
    Chip chip;
    chip.mGroup = 3;
    chip.mPosition = {2.0f, 5.0f};
    // The trigger counts, then calls the element for the counted chip.
    const auto count = [&] {
        tailed->mChipCounterTrigger->addCount(1);
        tailed->onChipCounted(chip);
    };

    count();
    EXPECT_EQ(tailed->mTails->flying().size(), 3u);
    EXPECT_FLOAT_EQ(tailed->mBufferProgressValue, 0.05f);
    tailed->update(kFrame);
    EXPECT_EQ(tailed->getProgress(), 0.0f) << "the bar waits for the comets";
    ASSERT_NO_FATAL_FAILURE(land());
    EXPECT_NEAR(tailed->getProgress(), 0.05f, 1e-6f);
    EXPECT_EQ(tailed->mTails->idleCount(), 32u) << "every comet idle again";

    for (int i = 0; i < 11; ++i)
        count();
    EXPECT_EQ(tailed->mTails->flying().size(), 30u) << "the eleventh chip finds two idle comets";
    EXPECT_FLOAT_EQ(tailed->mBufferProgressValue, 0.55f);
    ASSERT_NO_FATAL_FAILURE(land());
    EXPECT_NEAR(tailed->getProgress(), 0.55f, 1e-5f);
    count();
    ASSERT_NO_FATAL_FAILURE(land());
    EXPECT_NEAR(tailed->getProgress(), 0.65f, 1e-5f) << "the next launch carried what was left behind";
    acceptLog(); // the block names no zone
}

TEST_F(ChipCounterBlock, WithoutItsSceneItStillCountsAndWithoutSegmentsItSaysSo)
{
    start("level_goal_chips_xml", false);
    SceneProgressiveChipCounter* blind =
        build(std::string(kSegments) + R"(<Parameter name="ProgressiveScene"><Value v="no_such_scene_xml"/></Parameter>)");
    EXPECT_TRUE(log.contains("\"no_such_scene_xml\" names no scene; nothing is shown", "WARNING:"));
    EXPECT_EQ(blind->mProgressiveScene, nullptr);
    blind->mChipCounterTrigger->addCount(4);
    EXPECT_FLOAT_EQ(blind->getProgress(), 0.4f);

    SceneProgressiveChipCounter* empty = build("");
    EXPECT_TRUE(log.contains("\"ChipTypes\" holds no Segments: nothing is counted", "WARNING:"));
    empty->update(kFrame);
    EXPECT_EQ(empty->getProgress(), 0.0f) << "no target: nothing counted, never complete";
    acceptLog();
}

} // namespace
