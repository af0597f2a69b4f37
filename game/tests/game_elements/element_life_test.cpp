// One element's whole life in the harness, the shrinking-zone display as the example: built from
// its level block, switched on, fed destroyed chips, its progress read, saved in the middle of the
// level, loaded into a new instance built from the same block, and played on after the load.
#include "game/game_elements/goals/change_zone_progressive_scene_game_element.h"
#include "game/game_field/scenes/progressive_scene.h"

#include "element_harness.h"

#include <algorithm>

namespace {

using element_test::HeldGoal;

class ElementLife : public element_test::ElementHarness
{
protected:
    // Columns 0..3 of the first two rows; a step takes the right end of each row.
    static std::string block()
    {
        std::string zone = "<Zone name=\"InitialZone\">";
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                zone += "<Cell x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"/>";
        return parameter("ProgressScene", "@back/panel/bar") + parameter("ProgressMarker", "progress") +
               zone + "</Zone>" + parameter("OffsetX", "-1") + parameter("StepsCount", "2") +
               parameter("ActionChipBehavior", "Cristal") + parameter("TargetChipsCount", "4");
    }
    ChangeZoneProgressiveSceneGameElement* make()
    {
        return build<ChangeZoneProgressiveSceneGameElement>("ChangeZoneProgressiveSceneGameElement", block());
    }
    // A chip of the zone's kind that has just lost its crystal.
    Chip* cracked(int column, int row) { return &chip(column, row, 1, {}, {"Cristal"}); }
    static bool holds(const ChangeZoneProgressiveSceneGameElement& zone, int column, int row)
    {
        const auto& cells = zone.mCurrentZone.mCells;
        return std::find(cells.begin(), cells.end(), VX::Vector2<int>{column, row}) != cells.end();
    }
};

TEST_F(ElementLife, TheShrinkingZoneCountsIsSavedMidLevelAndCountsOnAfterTheLoad)
{
    ChangeZoneProgressiveSceneGameElement* zone = make();
    switchOn(*zone);
    ASSERT_EQ(zone->mCurrentZone.mCells.size(), 8u);
    EXPECT_EQ(zone->mProgressiveScene->getScene(), bar);
    EXPECT_FLOAT_EQ(zone->getProgress(), 0.0f);

    // In the zone and cracked: counts. Outside the zone, or without a lost crystal: does not.
    destroy({cracked(0, 1), cracked(1, 1), cracked(6, 6), &chip(2, 1, 1)});
    EXPECT_EQ(zone->mCurrentChipsCount, 2u);
    EXPECT_FLOAT_EQ(zone->getProgress(), 0.5f);
    EXPECT_EQ(zone->mCurrentStep, 0u) << "half is not past the first of two steps";

    destroy({cracked(0, 2)});
    EXPECT_FLOAT_EQ(zone->getProgress(), 0.75f);
    EXPECT_EQ(zone->mCurrentStep, 1u);
    EXPECT_EQ(zone->mCurrentZone.mCells.size(), 6u);
    EXPECT_FALSE(holds(*zone, 3, 1));
    EXPECT_FALSE(holds(*zone, 3, 2));
    zone->update(0.5f);
    const float shown = zone->mProgressiveScene->mValue;

    // Saved in the middle of the level, loaded into new elements built from the same blocks.
    const std::string saved = saveElements();
    ASSERT_NO_FATAL_FAILURE(reloadElements(saved, [&] {
        goal = new HeldGoal();
        elements().addElement(goal);
        zone = make();
    }));
    EXPECT_TRUE(zone->mActive);
    EXPECT_EQ(zone->mCurrentChipsCount, 3u);
    EXPECT_EQ(zone->mCurrentStep, 1u);
    EXPECT_EQ(zone->mCurrentZone.mCells.size(), 6u);
    EXPECT_FLOAT_EQ(zone->getProgress(), 0.75f);
    EXPECT_FLOAT_EQ(zone->mProgressiveScene->mValue, shown);
    EXPECT_EQ(saveElements(), saved) << "the new instance holds what the old one saved";

    // It still hears its chips: a cell the step took no longer counts, one it kept does.
    destroy({cracked(3, 2)});
    EXPECT_EQ(zone->mCurrentChipsCount, 3u);
    destroy({cracked(1, 2)});
    EXPECT_EQ(zone->mCurrentChipsCount, 4u);
    EXPECT_FLOAT_EQ(zone->getProgress(), 1.0f);
    EXPECT_FALSE(log.contains("NULL scene", "ERROR"));
}

} // namespace
