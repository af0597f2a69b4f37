// The race of pairs on the harness field: two moves of one colour make a pair that lowers the
// gauge, the slots empty or shift half a second later, the gauge rises by itself and fails the
// level when full, the start holds the field for two seconds, the combo's fire freezes the race,
// after a load the moves still count, and the race holds one user of its pair sound.
#include "game/game_elements/arcade/puzzle_chip_paires.h"
#include "game/game_field/effects/combo_system.h"
#include "game/game_field/game_field.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/game_field/swap_field_controller.h"

#include "animationeditor/scene_node.h"
#include "puzzle_harness.h"
#include "sound_system/sound_resource.h"

namespace {

std::string params()
{
    return R"(<Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>)";
}

std::string node(const std::string& name, const std::string& inside = "")
{
    return R"(<Object type="Node" name=")" + name + "\">" + params() + inside + "</Object>";
}

// A slot: an icon per group 0..6, then its frame, which always shows; the marker "appear".
std::string slot(const std::string& name)
{
    std::string icons;
    for (int group = 0; group <= 6; ++group)
        icons += node("icon_group_" + std::to_string(group));
    return node(name, "<Childs>" + icons + node(name + "_frame") +
                          R"(</Childs><markers><marker><name>appear</name><playList><item name=")" + name +
                          R"(_frame" from="0" to="6"/></playList></marker></markers>)");
}

// The gauge: a first child with the marker "progress" over frames 0..100, and the two slots.
const std::string kGauge = R"(<Scene><Object type="Node" name="gauge">)" + params() + R"(<frames loop="0">
  <frame StartFrame="0"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
  <frame StartFrame="100"><Attributes X="100" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
</frames><Childs>)" + slot("first") + slot("second") +
                           R"(</Childs><markers><marker><name>progress</name><playList><item name="gauge" from="0" to="100"/></playList></marker></markers></Object></Scene>)";

class PairsRace : public element_test::PuzzleHarness
{
protected:
    void SetUp() override
    {
        PuzzleHarness::SetUp();
        data.add("test_gauge_xml", kGauge);
        data.add("tetris_warning_xml", fieldtest::plainScene("warning"));
        data.add("start_level_xml", fieldtest::plainScene("start"));
        extension->mResourcesLoaded = true;
    }
    static std::string block(float timeDelay, float inc, float dec, int target)
    {
        return parameter("timeDelay", std::to_string(timeDelay)) + parameter("progressInc", std::to_string(inc)) +
               parameter("progressDec", std::to_string(dec)) + parameter("sceneName", "test_gauge_xml") +
               parameter("target", std::to_string(target));
    }
    // Built, switched on and through its start.
    PuzzleChipPaires* make(float timeDelay = 100.0f, float inc = 0.05f, float dec = 0.2f, int target = 2)
    {
        auto* race = build<PuzzleChipPaires>("PuzzleChipPaires", block(timeDelay, inc, dec, target));
        switchOn(*race);
        race->update(1.5f);
        race->update(0.5f); // the start is over
        return race;
    }
    static bool iconShown(AE::ISceneNode* slotNode, int group)
    {
        AE::ISceneNode* icon = AE::findNode(slotNode, ("icon_group_" + std::to_string(group)).c_str());
        return icon && icon->isEnabled();
    }
};

TEST_F(PairsRace, TwoMovesOfOneColourMakeAPairAndTheSlotsEmptyOrShiftAfterHalfASecond)
{
    PuzzleChipPaires* race = make();
    struct Move
    {
        std::uint8_t group;
        int first, second;           // slot groups right after the move
        int pairs;
        int firstAfter, secondAfter; // half a second later
    };
    const Move moves[] = {
        {1, 1, -1, 0, 1, -1},
        {2, 1, 2, 0, 2, -1},  // no pair: the second becomes the first
        {2, 2, 2, 1, -1, -1}, // a pair: both empty
        {4, 4, -1, 1, 4, -1},
    };
    for (const Move& m : moves)
    {
        SCOPED_TRACE(int(m.group));
        const float gaugeBefore = race->mGauge->mValue;
        moveAt({4, 4}, m.group);
        if (!chipAt(4, 5))
            field->createChipInCell({4.5f, 5.5f}, "Simple_1");
        chip(4, 5, m.group == 1 ? 3 : 1);
        destroy({chipAt(4, 5)}); // a cascade of the same move counts nothing
        EXPECT_EQ(race->mFirstGroup, m.first);
        EXPECT_EQ(race->mSecondGroup, m.second);
        EXPECT_EQ(race->mPairs, m.pairs);
        EXPECT_TRUE(iconShown(race->mFirstSlot, m.first < 0 ? 0 : m.first));
        if (m.second > 0)
        {
            EXPECT_TRUE(iconShown(race->mSecondSlot, m.second));
        }
        if (m.first == m.second)
        {
            EXPECT_NEAR(race->mGauge->mTargetValue, std::max(gaugeBefore - 0.2f, 0.0f), 1e-5f) << "a pair lowers the gauge";
        }
        race->update(0.25f);
        EXPECT_EQ(race->mFirstGroup, m.first) << "not yet";
        race->update(0.25f);
        EXPECT_EQ(race->mFirstGroup, m.firstAfter);
        EXPECT_EQ(race->mSecondGroup, m.secondAfter);
    }
    EXPECT_FLOAT_EQ(race->getProgress(), 0.5f);
    EXPECT_FALSE(iconShown(race->mFirstSlot, 2));
    EXPECT_TRUE(AE::findNode(race->mFirstSlot, "first_frame")->isEnabled()) << "the last child always shows";
}

TEST_F(PairsRace, TheGaugeRisesToFullWarnsFromFourFifthsAndThenLosesTheLevel)
{
    PuzzleChipPaires* race = make(1.0f, 0.05f);
    for (int rise = 1; rise <= 10; ++rise)
    {
        race->update(1.0f);
        EXPECT_NEAR(race->mGauge->mTargetValue, 0.5f + 0.05f * float(rise), 1e-4f);
        EXPECT_EQ(race->mWarningScene->isEnabled(), race->mGauge->mTargetValue >= 0.8f - 1e-6f) << rise;
    }
    race->update(1.0f);
    EXPECT_FLOAT_EQ(race->mGauge->mTargetValue, 1.0f) << "never above full";
    for (int i = 0; i < 600 && !extension->mLevelFailed; ++i)
        race->update(1.0f / 60.0f);
    EXPECT_TRUE(extension->mLevelFailed);
    EXPECT_EQ(extension->mLevelFailReason, 0);
    EXPECT_GE(race->mGauge->mValue, 1.0f);

    // No pairs asked for is no goal, never 0/0.
    EXPECT_FLOAT_EQ(make(1.0f, 0.05f, 0.2f, 0)->getProgress(), 1.0f);
}

TEST_F(PairsRace, TheStartHoldsTheFieldForTwoSecondsAndTheFireFreezesTheRace)
{
    auto* race = build<PuzzleChipPaires>("PuzzleChipPaires", block(0.5f, 0.1f, 0.2f, 2));
    switchOn(*race);
    EXPECT_TRUE(extension->mPaused);
    race->update(1.5f);
    EXPECT_TRUE(race->mStarting);
    EXPECT_TRUE(extension->mPaused);
    EXPECT_FALSE(extension->mPlaying);
    EXPECT_FLOAT_EQ(race->mGauge->mTargetValue, 0.5f) << "no rise during the start";
    race->update(0.5f);
    EXPECT_FALSE(race->mStarting);
    EXPECT_FALSE(extension->mPaused);
    EXPECT_TRUE(extension->mPlaying);

    // The fire flies: nothing moves, the slots stay.
    moveAt({4, 4}, 3);
    moveAt({4, 4}, 5);
    field->mFieldController->mComboSystem->mLaunched = true;
    const float target = race->mGauge->mTargetValue;
    race->update(2.0f);
    EXPECT_FLOAT_EQ(race->mGauge->mTargetValue, target);
    EXPECT_EQ(race->mSecondGroup, 5);
    field->mFieldController->mComboSystem->mLaunched = false;
    race->update(0.5f);
    EXPECT_EQ(race->mFirstGroup, 5);
    EXPECT_GT(race->mGauge->mTargetValue, target);
}

TEST_F(PairsRace, AfterALoadTheMovesStillCount)
{
    make();
    moveAt({4, 4}, 2);
    const std::string saved = saveElements();
    PuzzleChipPaires* loaded = nullptr;
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new element_test::HeldGoal();
        elements().addElement(goal);
        loaded = build<PuzzleChipPaires>("PuzzleChipPaires", block(100.0f, 0.05f, 0.2f, 2));
    }));
    EXPECT_EQ(loaded->mFirstGroup, 2) << "the slot filled before the save";
    moveAt({4, 4}, 2);
    EXPECT_EQ(loaded->mPairs, 1) << "the move after the load completes the pair";
}

// The sound table's resource keeps its own user and its settings: the race takes one more while it
// lives and gives back exactly that one, however many pairs played it.
TEST_F(PairsRace, TheRaceHoldsOneUserOfItsPairSoundAndGivesItBack)
{
    VX::SoundDesc desc;
    desc.fileName = "right_pair_sound";
    const std::int32_t table = sounds->loadSound(desc);
    ASSERT_NE(table, 0);
    PuzzleChipPaires* race = make();
    EXPECT_EQ(sounds->getResource(table)->getUsers(), 2);
    for (int move = 0; move < 4; ++move)
    {
        moveAt({4, 4}, 2);
        race->update(0.5f);
    }
    EXPECT_EQ(race->mPairs, 2);
    EXPECT_EQ(sounds->getResource(table)->getUsers(), 2) << "playing takes no user";
    elements().clear();
    ASSERT_NE(sounds->getResource(table), nullptr) << "the table's resource stays loaded";
    EXPECT_EQ(sounds->getResource(table)->getUsers(), 1);
    sounds->releaseSound(table);
}

} // namespace
