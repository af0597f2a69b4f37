// The rising flurn played on a level of ours (a 9 x 9 field, five rows of flurn, twenty chips of
// colours 1 to 3 to push it down to one row): the cells under the layer are locked and those above
// it clickable, a regress lets it rise again, and its own saved state is whether it runs.
#include "game/game_elements/goals/rising_flurn_game_element.h"

#include "animationeditor/scene_node.h"
#include "game/game_field/cell.h"
#include "game/game_elements/core/chip_counter_trigger.h"
#include "game/game_field/scenes/progressive_scene.h"

#include "goal_level_support.h"

#include <string>

namespace {

using goal_test::kFrame;

class RisingFlurn : public goal_test::GoalLevel
{
protected:
    RisingFlurnGameElement* flurn() const { return element<RisingFlurnGameElement>("RisingFlurnGameElement"); }
    // Sets the count by hand (the trigger's own counting off) and runs one update.
    void setCount(RisingFlurnGameElement& element, int count)
    {
        element.mChipCounterTrigger->mCounting = false;
        element.mChipCounterTrigger->mCount = element.mChipCounterTrigger->mTotalCount = count;
        element.update(kFrame);
    }
    // Rows 1..9 as a text: 'c' clickable, 'L' locked, '-' neither (column 4 stands for the row).
    std::string rows() const
    {
        std::string out;
        for (int y = 1; y <= field->gridHeight; ++y)
        {
            const Cell& cell = *field->getCell(4, y);
            out += cell.mClickable ? (cell.mLocked ? '?' : 'c') : (cell.mLocked ? 'L' : '-');
        }
        return out;
    }
};

TEST_F(RisingFlurn, CellsUnderTheLayerAreLockedAndCellsAboveItClickable)
{
    start("level_goal_flurn_xml");
    RisingFlurnGameElement& element = *flurn();
    struct Case
    {
        int count; // of 20
        float level;
        const char* rows;
    };
    const Case cases[] = {
        {0, 5.0f, "cccc-LLLL"},  // the full five rows; the row at the surface is neither
        {10, 3.5f, "ccccccLLL"}, // halfway: the surface lies mid-row
        {20, 1.0f, "cccccccc-"}, // one row left, nothing locked
        {4, 5.0f, "cccc-LLLL"},  // the layer never stands above its full height
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        setCount(element, c.count);
        EXPECT_FLOAT_EQ(element.mFlurnLevel, c.level);
        EXPECT_EQ(rows(), c.rows);
        for (int x = 0; x < field->gridWidth; ++x)
            EXPECT_EQ(field->getCell(x, 9)->mLocked, field->getCell(4, 9)->mLocked) << "whole rows";
    }
    // Whatever another element set, the next frame writes every cell again.
    field->getCell(2, 1)->mLocked = true;
    field->getCell(2, 1)->mClickable = false;
    element.update(kFrame);
    EXPECT_FALSE(field->getCell(2, 1)->mLocked);
    EXPECT_TRUE(field->getCell(2, 1)->mClickable);
}

TEST_F(RisingFlurn, ChipsOfItsKindsPushItDownAndItsLayerStandsOnTheField)
{
    start("level_goal_flurn_xml");
    RisingFlurnGameElement& element = *flurn();
    ASSERT_TRUE(element.mProgressiveScene->mOwnScene);
    const VX::Vector2<float> corner = element.mProgressiveScene->getScene()->getPosition();
    EXPECT_EQ(corner.x, 430.0f) << "the field's first row, left";
    EXPECT_EQ(corner.y, 75.0f) << "the field's first row, top";

    for (int i = 0; i < 3 && element.mChipCounterTrigger->mTotalCount < 2; ++i)
        ASSERT_NO_FATAL_FAILURE(move());
    const int counted = element.mChipCounterTrigger->mTotalCount;
    EXPECT_GE(counted, 2);
    EXPECT_FLOAT_EQ(element.getProgress(), counted / 20.0f);
    run(4.0f);
    EXPECT_NEAR(element.mProgressiveScene->mValue, element.getProgress(), 0.01f) << "the layer's marker follows";
}

TEST_F(RisingFlurn, ARegressLetsItRiseAgainAndZeroNeverDoes)
{
    start("level_goal_flurn_xml", false);
    struct Case
    {
        const char* value;
        int afterTenAndAHalfSeconds; // of 6
    };
    for (const Case c : {Case{"2", 4}, Case{"-2", 4}, Case{"0", 6}})
    {
        SCOPED_TRACE(c.value);
        RisingFlurnGameElement* rising = buildElement<RisingFlurnGameElement>(
            "RisingFlurnGameElement",
            std::string(R"(<Parameter name="ChipTypes"><Segments><Segment targetCount="20"/></Segments></Parameter>)"
                        R"(<Parameter name="flurnHeight"><Value v="5"/></Parameter>)"
                        R"(<Parameter name="RegressDelay"><Value v="10"/></Parameter>)"
                        R"(<Parameter name="RegressValue"><Value v=")") +
                c.value + R"("/></Parameter>)");
        rising->activate();
        setCount(*rising, 6);
        for (int i = 0; i < 630; ++i)
            rising->update(kFrame);
        EXPECT_EQ(rising->mChipCounterTrigger->mTotalCount, c.afterTenAndAHalfSeconds);
    }
    acceptLog(); // the blocks name no display
}

TEST_F(RisingFlurn, ItSavesItsCountAndWithoutSegmentsItSaysSo)
{
    start("level_goal_flurn_xml");
    setCount(*flurn(), 12);
    flurn()->update(kFrame);
    const float level = flurn()->mFlurnLevel;
    ASSERT_LT(level, 5.0f);
    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements("level_goal_flurn_xml"));
    EXPECT_TRUE(flurn()->mActive);
    EXPECT_EQ(flurn()->mChipCounterTrigger->mTotalCount, 12) << "the count comes back";
    flurn()->update(kFrame);
    EXPECT_FLOAT_EQ(flurn()->mFlurnLevel, level) << "and with it the layer";

    RisingFlurnGameElement* empty = buildElement<RisingFlurnGameElement>("RisingFlurnGameElement", "");
    EXPECT_TRUE(log.contains("\"ChipTypes\" holds no Segments: nothing is counted", "WARNING:"));
    EXPECT_EQ(empty->getProgress(), 0.0f);
    acceptLog();
}

} // namespace
