// The shrinking-zone goal: which destroyed chips count (zone and behaviour, or colour group), the
// count capped at its target, the zone losing a cell per row at each threshold from the side its
// offset names, and a save mid-level that keeps count, step and zone. Played on a level of ours and
// on blocks of our own.
#include "game/game_elements/goals/change_zone_progressive_scene_game_element.h"

#include "game/game_field/chip.h"
#include "game/game_field/scenes/progressive_scene.h"

#include "goal_level_support.h"

#include <string>
#include <vector>

namespace {

using Zone = ChangeZoneProgressiveSceneGameElement;

// The tests read and write the element's own fields and feed it through its trigger, so a case
// needs neither a swap nor falling chips. A started level comes first in each test; a case then
// builds a small zone of its own beside it or plays the level's own zone.
class ShrinkingZone : public goal_test::GoalLevel
{
protected:
    Zone* zone() const { return element<Zone>("ChangeZoneProgressiveSceneGameElement"); }
    // A block over the level rows 1 and 2, columns 2 to 4 (stored rows 2 and 3).
    Zone* build(int group, int target, int steps, int offsetX)
    {
        const auto parameter = [](const char* key, int value) {
            return std::string(R"(<Parameter name=")") + key + R"("><Value v=")" + std::to_string(value) +
                   R"("/></Parameter>)";
        };
        // Rows form the outer loop, so the six cells come row by row. The tests compare the zone
        // as an ordered vector, and the full zone is expected back as (2,2), (3,2), (4,2), (2,3),
        // (3,3), (4,3).
        std::string cells;
        for (int y = 1; y <= 2; ++y)
            for (int x = 2; x <= 4; ++x)
                cells += R"(<Cell x=")" + std::to_string(x) + R"(" y=")" + std::to_string(y) + R"("/>)";
        // The behaviour is fixed at "Plain", and no progress scene is named, which is why the
        // tests that build this block end by accepting the log.
        return buildElement<Zone>("ChangeZoneProgressiveSceneGameElement",
                                  parameter("ActionChipsGroup", group) + parameter("TargetChipsCount", target) +
                                      parameter("StepsCount", steps) + parameter("OffsetX", offsetX) +
                                      R"(<Parameter name="ActionChipBehavior"><Value v="Plain"/></Parameter>)"
                                      R"(<Zone name="InitialZone">)" +
                                      cells + "</Zone>");
    }
    // Hands the chips to the element's trigger as destroyed chips, as the trigger manager would.
    static void destroyed(Zone& element, std::vector<Chip*> chips)
    {
        // Switched on here at every call, so that the report does not depend on the state an
        // earlier one left the trigger in.
        element.mTrigger->mActive = true;
        element.mTrigger->mDestroyedChips = std::move(chips);
        // The zero-length update delivers the report at once, and the caller can check the count
        // on its next line.
        element.mTrigger->update(0.0f);
    }
    // A chip outside the field's cells, given the three things the count goes by: colour group,
    // position and the layers it lost. The position is in cells, so 3.5, 2.5 is the centre of
    // column 3, stored row 2. The trigger receives a plain pointer, so this object has to outlive
    // the call to destroyed().
    struct LooseChip
    {
        LooseChip(int group, float x, float y, std::vector<std::int32_t> types)
        {
            chip.mGroup = static_cast<std::uint8_t>(group);
            chip.mPosition = {x, y};
            chip.mBehaviors.mDestroyedTypes = std::move(types);
        }
        Chip chip;
    };
};

TEST_F(ShrinkingZone, AChipCountsByZoneAndBehaviourOrElseByItsGroup)
{
    start("level_goal_zone_xml", false);
    // The layer type that the block's "Plain" behaviour matches; the other constant is merely a
    // type that does not match.
    constexpr std::int32_t kPlain = 0;
    constexpr std::int32_t kBomb = 1;
    struct Case
    {
        const char* what;
        int group; // the element's "ActionChipsGroup"
        int chipGroup;
        float x, y;
        std::vector<std::int32_t> lost;
        bool counts;
    };
    // With group 0 a coloured chip needs both the zone and the lost plain layer, while a chip of
    // group 0 counts anywhere. With a group given only the colour decides: group 2 counts at 7.5,
    // 6.5 outside the zone, and group 3 does not count even inside it with its plain layer gone.
    const Case cases[] = {
        {"in the zone, lost its plain layer", 0, 3, 3.5f, 2.5f, {kPlain}, true},
        {"in the zone, lost nothing", 0, 3, 3.5f, 2.5f, {}, false},
        {"in the zone, lost another layer", 0, 3, 2.5f, 3.5f, {kBomb}, false},
        {"outside the zone, group 0", 0, 0, 7.5f, 6.5f, {}, true},
        {"outside the zone, a coloured plain chip", 0, 3, 7.5f, 6.5f, {kPlain}, false},
        {"a group given: its colour in the zone", 2, 2, 3.5f, 2.5f, {}, true},
        {"a group given: its colour outside the zone", 2, 2, 7.5f, 6.5f, {}, true},
        {"a group given: another colour in the zone", 2, 3, 3.5f, 2.5f, {kPlain}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new element per case starts the count at zero, and a target of 10 keeps the cap away
        // from a single chip.
        Zone& element = *build(c.group, 10, 5, 0);
        LooseChip chip(c.chipGroup, c.x, c.y, c.lost);
        destroyed(element, {&chip.chip});
        EXPECT_EQ(element.mCurrentChipsCount, c.counts ? 1u : 0u);
    }
    acceptLog(); // the blocks name no display
}

TEST_F(ShrinkingZone, TheCountStopsAtItsTargetAndNoTargetOrStepsIsNoProgress)
{
    start("level_goal_zone_xml", false);
    Zone& capped = *build(2, 3, 3, 0);
    LooseChip chip(2, 0.5f, 8.5f, {});
    // One chip listed five times counts as five, since entries are not checked for duplicates. The
    // count goes to 3 of 3 and the other two are dropped.
    destroyed(capped, std::vector<Chip*>(5, &chip.chip));
    EXPECT_EQ(capped.mCurrentChipsCount, 3u);
    EXPECT_FLOAT_EQ(capped.getProgress(), 1.0f);

    // A target of 0 must give progress 0 instead of a division by zero. With a target of 10 and no
    // steps, four chips still make 0.4, but no threshold exists, so the step stays 0 and the zone
    // whole.
    for (const auto& [target, steps] : {std::pair{0, 4}, std::pair{10, 0}})
    {
        Zone& empty = *build(2, target, steps, 1);
        destroyed(empty, std::vector<Chip*>(4, &chip.chip));
        EXPECT_EQ(empty.mCurrentStep, 0u);
        EXPECT_EQ(empty.mCurrentZone.mCells.size(), 6u);
        EXPECT_EQ(empty.getProgress(), target ? 0.4f : 0.0f);
    }
    acceptLog();
}

// Ten chips, five steps: the progress passes a threshold on every second chip, 0.2 included
// (rounded up in single precision); each step takes a cell off both rows from the named side.
TEST_F(ShrinkingZone, EachThresholdTakesACellOffEveryRowFromItsSide)
{
    start("level_goal_zone_xml", false);
    using Cells = std::vector<VX::Vector2<int>>;
    struct Case
    {
        int offsetX;
        Cells afterTwoSteps;
    };
    // Offset 1 removes columns 2 and 3 and leaves 4; offset -1 removes 4 and 3 and leaves 2;
    // offset 0 counts its steps without taking a cell.
    const Case cases[] = {
        {1, {{4, 2}, {4, 3}}},
        {-1, {{2, 2}, {2, 3}}},
        {0, {{2, 2}, {3, 2}, {4, 2}, {2, 3}, {3, 3}, {4, 3}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.offsetX);
        Zone& element = *build(2, 10, 5, c.offsetX);
        LooseChip chip(2, 0.5f, 8.5f, {});
        destroyed(element, {&chip.chip});
        EXPECT_EQ(element.mCurrentStep, 0u);
        destroyed(element, {&chip.chip});
        EXPECT_EQ(element.mCurrentStep, 1u) << "2 of 10 passes 1/5";
        // Two chips in a single report bring the count from 2 to 4, and 4 of 10 reaches the second
        // threshold, 2/5.
        destroyed(element, {&chip.chip, &chip.chip});
        EXPECT_EQ(element.mCurrentStep, 2u);
        EXPECT_EQ(element.mCurrentZone.mCells, c.afterTwoSteps);
        // Shrinking works on the current zone alone; the initial one keeps its six cells.
        EXPECT_EQ(element.mInitialZone.mCells.size(), 6u);
    }
    acceptLog();
}

TEST_F(ShrinkingZone, PlayedChipsInTheZoneCountAndASaveKeepsCountStepAndZone)
{
    start("level_goal_zone_xml");
    Zone& element = *zone();
    ASSERT_EQ(element.mCurrentZone.mCells.size(), 45u);
    // The limit of 20 moves turns a goal that stops counting into a failed assertion below instead
    // of an endless loop.
    for (int i = 0; i < 20 && element.mCurrentChipsCount < 9; ++i)
        ASSERT_NO_FATAL_FAILURE(move());
    ASSERT_GE(element.mCurrentChipsCount, 9u);
    EXPECT_GE(element.mCurrentStep, 1u);
    EXPECT_EQ(element.mCurrentZone.mCells.size(), 45u - 5u * element.mCurrentStep) << "a column per step";
    for (const VX::Vector2<int>& cell : element.mCurrentZone.mCells)
        EXPECT_GE(cell.x, static_cast<int>(element.mCurrentStep)) << "taken from the left";
    // The scene's value eases towards the progress, so it gets three seconds to arrive before the
    // two are compared.
    run(3.0f);
    EXPECT_NEAR(element.mProgressiveScene->mValue, element.getProgress(), 0.01f);

    // Taken by value before the load, after which zone() is asked again: the reference above
    // belongs to the element from before it.
    const std::uint32_t count = element.mCurrentChipsCount;
    const std::uint32_t step = element.mCurrentStep;
    const auto cells = element.mCurrentZone.mCells;
    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements("level_goal_zone_xml"));
    EXPECT_EQ(zone()->mCurrentChipsCount, count);
    EXPECT_EQ(zone()->mCurrentStep, step);
    EXPECT_EQ(zone()->mCurrentZone.mCells, cells);
    // The full zone must come back beside the shrunken one; a load that mixed them up would show
    // here.
    EXPECT_EQ(zone()->mInitialZone.mCells.size(), 45u);
    EXPECT_TRUE(zone()->mActive);
}

TEST_F(ShrinkingZone, AMissingSceneIsReportedAndTheGoalStillCounts)
{
    start("level_goal_zone_xml", false);
    // The block gives no zone and no step count either, so the chip can count only by its group,
    // 4.
    Zone& blind = *buildElement<Zone>("ChangeZoneProgressiveSceneGameElement",
                                      R"(<Parameter name="ProgressScene"><Value v="no_such_scene_xml"/></Parameter>)"
                                      R"(<Parameter name="ActionChipsGroup"><Value v="4"/></Parameter>)"
                                      R"(<Parameter name="TargetChipsCount"><Value v="2"/></Parameter>)");
    EXPECT_TRUE(log.contains("ChangeZoneProgressiveSceneGameElement \"no_such_scene_xml\" names no scene", "WARNING:"));
    LooseChip chip(4, 1.5f, 1.5f, {});
    destroyed(blind, {&chip.chip});
    // A whole frame runs with no scene to drive, and the progress must still be 1 of 2.
    blind.update(goal_test::kFrame);
    EXPECT_FLOAT_EQ(blind.getProgress(), 0.5f);
    acceptLog();
}

} // namespace
