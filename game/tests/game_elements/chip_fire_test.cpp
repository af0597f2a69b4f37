// The fire on a chip on the harness field: it hops on a ribbon when its chip goes, counts its
// catches toward its goal, and the countdown's digits, timer bar and step total follow the moves
// and the catches; after a load the fire still hears its chip, and a fire saved in flight, with its
// flame part way through its loop and its timer bar easing, comes back as it stood.
#include "game/game_elements/arcade/chip_fire_game_element.h"
#include "game/game_field/cell.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/game_field/tails/sin_wave_ribbon.h"

#include "animationeditor/scene_node.h"
#include "core/random.h"
#include "core_capture.h"
#include "element_harness.h"
#include "older_save.h"
#include "render/ribbon_strip.h"

#include <cmath>
#include <functional>
#include <vector>

namespace {

// A fire with a looping flame and a digit node "digits" whose timeline runs frames 0..9, and a
// timer bar.
std::string fireScene()
{
    return R"(<Scene><Object type="Node" name="fire">
  <Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
  <Childs><Object type="Node" name="flame">
    <Parameters X="0" Y="0" Z="1" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
    <frames loop="1">
      <frame StartFrame="0"><Attributes X="0" Y="0" Z="1" angle="-3" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
      <frame StartFrame="18"><Attributes X="0" Y="0" Z="1" angle="3" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
    </frames>
  </Object>
  <Object type="Node" name="digits">
    <Parameters X="0" Y="0" Z="1" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
    <frames loop="0">
      <frame StartFrame="0"><Attributes X="0" Y="0" Z="1" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
      <frame StartFrame="9"><Attributes X="9" Y="0" Z="1" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
    </frames>
  </Object></Childs></Object></Scene>)";
}

class ChipFire : public element_test::ElementHarness
{
protected:
    void SetUp() override
    {
        ElementHarness::SetUp();
        data.add("fire_xml", fireScene());
        data.add("progress_timer_xml", fieldtest::plainScene("bar", R"(<marker><name>progress</name><playList><item name="bar" from="0" to="12"/></playList></marker>)"));
        VX::seedRand15(5);
    }
    ChipFireGameElement* fire(int target)
    {
        auto* element = build<ChipFireGameElement>("Fire on Chip", parameter("FireSceneFile", "fire_xml") +
                                                                       parameter("TargetCatches", std::to_string(target)) +
                                                                       parameter("RibbonFlyingTime", "0.5") + ribbonSprite());
        switchOn(*element);
        return element;
    }
    ChipFireCountDownGameElement* countdown(int maxCounts = 5, int startSteps = 10, int startTime = 30, int bonusTime = 5)
    {
        auto* element = build<ChipFireCountDownGameElement>(
            "Fire on Chip Countdown",
            parameter("FireSceneFile", "fire_xml") + parameter("textNodeName", "digits") +
                parameter("MaxCounts", std::to_string(maxCounts)) + parameter("StartSteps", std::to_string(startSteps)) +
                parameter("startTime", std::to_string(startTime)) + parameter("bonusTime", std::to_string(bonusTime)) +
                parameter("RibbonFlyingTime", "0.5") + ribbonSprite());
        switchOn(*element);
        return element;
    }
    static int digitFrame(const ChipFireCountDownGameElement& element)
    {
        const auto& animation = element.mCountTextNode->getAnimation();
        return static_cast<int>(std::lround(animation.mTime / animation.mFrameTime));
    }
    // A standing chip the fire is not on.
    Chip* other(const Chip* fireChip)
    {
        for (int y = 1; y <= 9; ++y)
            for (int x = 0; x < 9; ++x)
                if (Chip* c = chipAt(x, y); c && c != fireChip)
                    return c;
        return nullptr;
    }
};

TEST_F(ChipFire, TheFireFliesFromTheCornerFirstThenHopsWithEachCatchTowardItsGoal)
{
    ChipFireGameElement* element = fire(2);
    ASSERT_NE(element->mChip, nullptr);
    EXPECT_EQ(element->mTail->getHeadPosition(), (VX::Vector2<float>{0, 0})) << "the first flight starts at the corner";
    EXPECT_FALSE(element->mTail->isArrived());

    // Flown in: the fire stands at its chip's corner.
    for (int i = 0; i < 60; ++i)
        element->update(1.0f / 60.0f);
    ASSERT_TRUE(element->mTail->isArrived());
    EXPECT_EQ(element->mFireScene->getPosition(), element->chipPoint(*element->mChip));

    struct Step
    {
        bool onFire;
        float progress;
    };
    // Catches past the goal add nothing: the level's mean would reach 1 with its other goals unmet.
    for (const Step s : {Step{false, 0.0f}, Step{true, 0.5f}, Step{false, 0.5f}, Step{true, 1.0f}, Step{true, 1.0f},
                         Step{true, 1.0f}})
    {
        Chip* before = element->mChip;
        const VX::Vector2<float> from = element->chipPoint(*before);
        destroy({s.onFire ? before : other(before)});
        EXPECT_FLOAT_EQ(element->getProgress(), s.progress);
        if (s.onFire)
        {
            EXPECT_NE(element->mChip, before) << "caught: it hops on";
            EXPECT_EQ(element->mTail->getHeadPosition(), from) << "from the caught chip";
        }
        else
            EXPECT_EQ(element->mChip, before);
    }

    EXPECT_FLOAT_EQ(elements().getProgress(), 0.5f) << "the held goal is still at 0";

    // No goal is no goal, never a division by zero.
    EXPECT_FLOAT_EQ(fire(0)->getProgress(), 1.0f);
}

TEST_F(ChipFire, TheCountdownShowsItsMovesLeftAndACatchClearsStepsByWhatWasLeft)
{
    ChipFireCountDownGameElement* element = countdown(5, 10);
    ASSERT_NE(element->mCountTextNode, nullptr);
    element->update(0.0f);
    EXPECT_EQ(digitFrame(*element), 5);

    // One count per move the fire survives; a cascade of the same move counts nothing more.
    swapped(nullptr, nullptr);
    destroy({other(element->mChip)});
    destroy({other(element->mChip)});
    element->update(0.0f);
    EXPECT_EQ(element->mCountsLeft, 4);
    EXPECT_EQ(digitFrame(*element), 4);

    // Caught with 3 left: the steps lose 4 and the count starts over.
    swapped(nullptr, nullptr);
    destroy({other(element->mChip)});
    ASSERT_EQ(element->mCountsLeft, 3);
    swapped(nullptr, nullptr);
    destroy({element->mChip});
    EXPECT_EQ(element->mStartSteps, 6);
    EXPECT_EQ(element->mCountsLeft, 5);
    EXPECT_FLOAT_EQ(element->getProgress(), 0.0f);

    // Run down to -1 (shown as 0); a catch then clears nothing more.
    for (int move = 0; move < 8; ++move)
    {
        swapped(nullptr, nullptr);
        destroy({other(element->mChip)});
    }
    element->update(0.0f);
    EXPECT_EQ(element->mCountsLeft, -1);
    EXPECT_EQ(digitFrame(*element), 0);
    swapped(nullptr, nullptr);
    destroy({element->mChip});
    EXPECT_EQ(element->mStartSteps, 6);

    // Caught at once six times: 6 steps cleared, the goal reached.
    element->mStartSteps = 6;
    swapped(nullptr, nullptr);
    destroy({element->mChip});
    EXPECT_EQ(element->mStartSteps, 0);
    EXPECT_FLOAT_EQ(element->getProgress(), 1.0f);
    EXPECT_FLOAT_EQ(countdown(5, 0)->getProgress(), 1.0f) << "no steps to clear: no goal";
}

TEST_F(ChipFire, TheTimerDrainsAndACatchRefillsItByTheBonusUpToItsLength)
{
    ChipFireCountDownGameElement* element = countdown(5, 10, 30, 5);
    ASSERT_NE(element->mTimerScene->getScene(), nullptr);
    EXPECT_FLOAT_EQ(element->mTimeLeft, 30.0f);
    element->update(2.0f);
    EXPECT_FLOAT_EQ(element->mTimeLeft, 28.0f);
    EXPECT_NEAR(element->mTimerScene->mTargetValue, 28.0f / 30.0f, 1e-5f);
    destroy({element->mChip});
    EXPECT_FLOAT_EQ(element->mTimeLeft, 30.0f) << "28 + 5 stops at 30";
    element->update(10.0f);
    destroy({element->mChip});
    EXPECT_FLOAT_EQ(element->mTimeLeft, 25.0f);

    // A timer of no length drains below 0 and shows an empty bar, never NaN.
    ChipFireCountDownGameElement* none = countdown(5, 10, 0, 5);
    none->update(1.0f);
    EXPECT_FLOAT_EQ(none->mTimerScene->mTargetValue, 0.0f);
}

TEST_F(ChipFire, WithoutAChipTheFireWarnsAndWaits)
{
    for (int y = 0; y <= 9; ++y)
        for (int x = 0; x < 9; ++x)
            if (Cell* cell = field->getCell(x, y))
                cell->chip = nullptr;
    VX::test::ScopedLogCapture log;
    ChipFireGameElement* element = fire(1);
    EXPECT_EQ(element->mChip, nullptr);
    EXPECT_TRUE(log.contains("\"FireSceneFile\" finds no chip on the field to sit on", "WARNING:"));
}

// A level continued from a save draws its fire before the fire's first update (the field appears
// first, and a fire not yet switched on is drawn without updates): it stands on its chip, not at
// the screen's corner.
TEST_F(ChipFire, ALoadedFireIsDrawnOnItsChipBeforeItsFirstUpdate)
{
    ChipFireGameElement* before = fire(2);
    ASSERT_NE(before->mChip, nullptr);
    const VX::Vector2<float> chip = before->mChip->mPosition;
    const std::string saved = saveElements();
    ChipFireGameElement* loaded = nullptr;
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new element_test::HeldGoal();
        elements().addElement(goal);
        loaded = build<ChipFireGameElement>("Fire on Chip", parameter("FireSceneFile", "fire_xml") +
                                                                parameter("TargetCatches", "2") + ribbonSprite());
    }));
    ASSERT_NE(loaded->mFireScene, nullptr);
    ASSERT_NE(loaded->mChip, nullptr);
    EXPECT_EQ(loaded->mChip->mPosition, chip);
    EXPECT_EQ(loaded->mFireScene->getPosition(), loaded->chipPoint(*loaded->mChip));
}

TEST_F(ChipFire, AfterALoadBothFiresStillHearTheirChips)
{
    fire(2);
    countdown(5, 10);
    const std::string saved = saveElements();
    ChipFireGameElement* plain = nullptr;
    ChipFireCountDownGameElement* counting = nullptr;
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new element_test::HeldGoal();
        elements().addElement(goal);
        plain = build<ChipFireGameElement>("Fire on Chip", parameter("FireSceneFile", "fire_xml") +
                                                               parameter("TargetCatches", "2"));
        counting = build<ChipFireCountDownGameElement>(
            "Fire on Chip Countdown", parameter("FireSceneFile", "fire_xml") + parameter("MaxCounts", "5") +
                                          parameter("StartSteps", "6") + parameter("startTime", "30"));
    }));
    ASSERT_TRUE(plain->mActive);
    plain->update(0.0f);
    counting->update(0.0f);
    ASSERT_NE(plain->mChip, nullptr);
    ASSERT_NE(counting->mChip, nullptr);
    destroy({plain->mChip, counting->mChip});
    EXPECT_FLOAT_EQ(plain->getProgress(), 0.5f);
    EXPECT_EQ(counting->mStartSteps, 4) << "the saved step total, 10, less the 5 counts left and one";
}

// What the player sees of a fire: where it is, the trail behind it and its flame's phase.
struct FireSeen
{
    VX::Vector2<float> at;
    std::vector<VX::Vector2<float>> trail;
    float flame = 0.0f;
};
FireSeen seen(const ChipFireGameElement& fire)
{
    const AE::ISceneNode* flame = AE::findNode(fire.mFireScene.get(), "flame");
    return {fire.mTail->getHeadPosition(), fire.mTail->mStrip->getPoints(), flame ? flame->getAnimation().mTime : -1.0f};
}
void expectSeenAlike(const FireSeen& kept, const FireSeen& loaded, const std::string& when)
{
    EXPECT_NEAR(loaded.at.x, kept.at.x, 1e-3f) << when;
    EXPECT_NEAR(loaded.at.y, kept.at.y, 1e-3f) << when;
    EXPECT_EQ(loaded.trail, kept.trail) << when;
    EXPECT_NEAR(loaded.flame, kept.flame, 1e-4f) << when;
}

// Each kind saved while it flies to its next chip, its flame part way through its loop: the loaded
// fire flies on over the same wave, trails as the unsaved one does and flickers in step with it.
TEST_F(ChipFire, AFireSavedInFlightFliesOnAsTheUnsavedOne)
{
    const std::vector<std::pair<const char*, std::function<ChipFireGameElement*()>>> kinds = {
        {"fire", [&] { return fire(3); }},
        {"countdown", [&] { return countdown(5, 10, 30, 5); }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.first);
        const auto& make = kind.second; // a lambda may not take a structured binding
        elements().clear();
        goal = new element_test::HeldGoal();
        elements().addElement(goal);
        switchOn(*goal);
        ChipFireGameElement* before = make();
        for (int i = 0; i < 40; ++i)
            before->update(1.0f / 60.0f); // landed from the corner, the flame well into its loop
        destroy({before->mChip});
        for (int i = 0; i < 12; ++i)
            before->update(1.0f / 60.0f);
        ASSERT_FALSE(before->mTail->isArrived()) << "saved in flight";
        const std::string saved = saveElements();
        std::vector<FireSeen> kept;
        for (int i = 0; i < 40; ++i) {
            kept.push_back(seen(*before));
            before->update(1.0f / 60.0f);
        }
        ChipFireGameElement* loaded = nullptr;
        ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
            goal = new element_test::HeldGoal();
            elements().addElement(goal);
            VX::seedRand15(77); // the new fire's own wave is another one
            loaded = make();
        }));
        ASSERT_FALSE(loaded->mTail->isArrived()) << "still in flight";
        EXPECT_EQ(loaded->mFireScene->getPosition(), loaded->mTail->getHeadPosition()) << "drawn where it flies";
        for (std::size_t i = 0; i < kept.size(); ++i) {
            expectSeenAlike(kept[i], seen(*loaded), std::to_string(i) + " frames after the load");
            loaded->update(1.0f / 60.0f);
        }
    }
}

// The countdown's timer bar eases toward the time left and its scene plays on: a loaded one stands
// where the unsaved one stood, not full nor eased through again.
TEST_F(ChipFire, TheCountdownsTimerBarComesBackAsItStood)
{
    ChipFireCountDownGameElement* before = countdown(5, 10, 30, 5);
    for (int i = 0; i < 30; ++i)
        before->update(0.1f); // 27 s left, the bar still easing down
    const float value = before->mTimerScene->mValue;
    ASSERT_GT(value, before->mTimerScene->mTargetValue + 1e-3f) << "saved while easing";
    const float sceneTime = before->mTimerScene->getScene()->getMaxCurrentTime();
    const std::string saved = saveElements();
    ChipFireCountDownGameElement* loaded = nullptr;
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new element_test::HeldGoal();
        elements().addElement(goal);
        loaded = countdown(5, 10, 30, 5);
    }));
    EXPECT_FLOAT_EQ(loaded->mTimerScene->mValue, value);
    EXPECT_NEAR(loaded->mTimerScene->getScene()->getMaxCurrentTime(), sceneTime, 1e-4f);
}

// A save from before the flight, the flame and the bar were kept: the fire stands on its chip and
// the bar at the time left.
TEST_F(ChipFire, AnOlderSaveStandsTheFireOnItsChipAndTheBarAtTheTimeLeft)
{
    ChipFireCountDownGameElement* before = countdown(5, 10, 30, 5);
    for (int i = 0; i < 30; ++i)
        before->update(0.1f);
    destroy({before->mChip});
    before->update(0.1f);
    std::string saved = saveElements();
    for (const char* member : {"mTail", "mFireScenePlay", "mTimerScene"})
        saved = withoutMember(saved, member);
    const float timeLeft = before->mTimeLeft;
    ChipFireCountDownGameElement* loaded = nullptr;
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new element_test::HeldGoal();
        elements().addElement(goal);
        loaded = countdown(5, 10, 30, 5);
    }));
    ASSERT_NE(loaded->mChip, nullptr);
    EXPECT_EQ(loaded->mFireScene->getPosition(), loaded->chipPoint(*loaded->mChip));
    EXPECT_EQ(loaded->mTail->getHeadPosition(), loaded->chipPoint(*loaded->mChip));
    EXPECT_FLOAT_EQ(loaded->mTimerScene->mValue, timeLeft / 30.0f);
}

} // namespace
