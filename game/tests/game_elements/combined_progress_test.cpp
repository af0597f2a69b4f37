// The displays of several goals, played on a level of ours with two chip counters (red and blue,
// eight chips each): the mean of the named elements that never holds the level back, the mean of
// the elements of given types with its "n / target" text, and what each keeps in a save.
#include "game/game_elements/goals/addition_progressive_scene_game_element.h"
#include "game/game_elements/goals/elements_progress.h"

#include "animationeditor/text_scene_node.h"
#include "game/game_elements/core/chip_counter_trigger.h"
#include "game/game_elements/goals/scene_progressive_chip_counter.h"
#include "game/game_field/scenes/progressive_scene.h"

#include "goal_level_support.h"

#include <string>
#include <vector>

namespace {

using goal_test::kFrame;

TEST(AdditionNames, PiecesBetweenSemicolonsKeepEmptyOnes)
{
    using Names = std::vector<std::string>;
    EXPECT_EQ(AdditionProgressiveSceneGameElement::splitNames("red;blue"), (Names{"red", "blue"}));
    EXPECT_EQ(AdditionProgressiveSceneGameElement::splitNames("red;;blue;"), (Names{"red", "", "blue", ""}));
    EXPECT_EQ(AdditionProgressiveSceneGameElement::splitNames("red"), (Names{"red"}));
    EXPECT_EQ(AdditionProgressiveSceneGameElement::splitNames(""), (Names{""}));
}

class CombinedProgress : public goal_test::GoalLevel
{
protected:
    SceneProgressiveChipCounter* counter(const char* name) const
    {
        return static_cast<SceneProgressiveChipCounter*>(elements()->findElement(name));
    }
    AdditionProgressiveSceneGameElement* together() const
    {
        return element<AdditionProgressiveSceneGameElement>("AdditionProgressiveSceneGameElement");
    }
    ElementsProgress* all() const { return element<ElementsProgress>("ElementsProgress"); }
    // Red 4 of 8, blue 2 of 8, counted by hand, and a few frames for the displays.
    void gatherSome()
    {
        for (const auto& [name, count] : {std::pair{"red", 4}, std::pair{"blue", 2}})
        {
            ChipCounterTrigger& trigger = *counter(name)->mChipCounterTrigger;
            trigger.mCounting = false;
            trigger.mCount = trigger.mTotalCount = count;
        }
        run(0.1f);
    }
    ElementsProgress* following(const std::string& types, int target = 16)
    {
        return buildElement<ElementsProgress>(
            "ElementsProgress", R"(<Parameter name="checkElementName"><Value v=")" + types +
                                    R"("/></Parameter><Parameter name="target"><Value v=")" +
                                    std::to_string(target) + R"("/></Parameter>)");
    }
};

TEST_F(CombinedProgress, TheMeanOfTheNamedElementsNeverHoldsTheLevelBack)
{
    start("level_goal_combined_xml");
    AdditionProgressiveSceneGameElement& shown = *together();
    EXPECT_EQ(shown.mElements.size(), 2u) << "the empty name after the last semicolon is left out";
    gatherSome();
    EXPECT_FLOAT_EQ(shown.mProgressiveScene->mTargetValue, 0.375f);
    EXPECT_EQ(shown.getProgress(), 1.0f);
    shown.finish();
    shown.update(kFrame);
    EXPECT_EQ(shown.mProgressiveScene->mTargetValue, 1.0f);

    AdditionProgressiveSceneGameElement* partly = buildElement<AdditionProgressiveSceneGameElement>(
        "AdditionProgressiveSceneGameElement", R"(<Parameter name="GameElementId"><Value v="nobody;blue"/></Parameter>)");
    partly->update(kFrame);
    ASSERT_EQ(partly->mElements.size(), 1u) << "a name of no element is skipped";
    EXPECT_EQ(partly->mProgressiveScene->mTargetValue, 0.0f) << "not in the frame that looks the elements up";
    partly->update(kFrame);
    EXPECT_FLOAT_EQ(partly->mProgressiveScene->mTargetValue, 0.25f);
    acceptLog(); // the block names no display
}

TEST_F(CombinedProgress, TheMeanOfTheElementsOfItsTypesWithItsCount)
{
    start("level_goal_combined_xml");
    gatherSome();
    ElementsProgress& shown = *all();
    EXPECT_FLOAT_EQ(shown.getProgress(), 0.375f);
    shown.update(kFrame);
    ASSERT_NE(shown.mTargetNode, nullptr);
    EXPECT_EQ(shown.mTargetNode->getText(), u"6 / 16");

    goal->progress = 0.6f;
    struct Case
    {
        const char* types;
        float mean;
    };
    const Case cases[] = {
        // every other element: red, blue, the mean display (always 1) and the held goal
        {"", (0.5f + 0.25f + 1.0f + 0.6f) / 4.0f},
        {"SceneProgressiveChipCounter,HeldGoal", (0.5f + 0.25f + 0.6f) / 3.0f},
        // an element counts once per listed name; empty names and its own type follow nothing
        {"SceneProgressiveChipCounter,,SceneProgressiveChipCounter,ElementsProgress", 0.375f},
        {"ElementsProgress", 0.0f},
        {"Nothing", 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.types);
        EXPECT_FLOAT_EQ(following(c.types)->getProgress(), c.mean);
    }
    EXPECT_EQ(ElementsProgress(nullptr, nullptr).getProgress(), 0.0f);
    acceptLog(); // the blocks name no display
}

TEST_F(CombinedProgress, TheCountNeverShowsMoreThanItsTarget)
{
    start("level_goal_combined_xml");
    goal->progress = 1.5f;
    ElementsProgress& over = *following("HeldGoal", 10);
    ElementsProgress& shown = *all();
    shown.mTargetNode->setText("");
    over.mTargetNode = shown.mTargetNode; // the block's own scene has no text node
    over.getProgress();
    over.update(kFrame);
    EXPECT_EQ(over.mTargetNode->getText(), u"10 / 10");
    acceptLog();
}

TEST_F(CombinedProgress, EachDisplayKeepsWhatItSaves)
{
    start("level_goal_combined_xml");
    gatherSome();
    run(4.0f);
    const float meanShown = together()->mProgressiveScene->mValue;
    const float allShown = all()->mProgressBar->mValue;
    EXPECT_NEAR(meanShown, 0.375f, 0.01f);
    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements("level_goal_combined_xml"));
    EXPECT_FLOAT_EQ(together()->mProgressiveScene->mValue, meanShown);
    EXPECT_FALSE(together()->mActive) << "the mean display saves its scene alone";
    EXPECT_FLOAT_EQ(all()->mProgressBar->mValue, allShown);
    EXPECT_TRUE(all()->mActive);
}

} // namespace
