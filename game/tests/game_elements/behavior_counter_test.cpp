// The bottle counter played on a level of ours: one plain chip becomes a bottle when the level
// loads, the supply keeps one bottle on the field, broken bottles count (other chips do not), and
// a save mid-level keeps the count. Seeding a field without a plain chip gives up.
#include "game/game_elements/goals/behavior_counter.h"

#include "game/game_field/cell.h"
#include "game/game_field/chip_manager.h"
#include "game/game_field/chip_prototype.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_field/scenes/progressive_scene.h"

#include "goal_level_support.h"

#include <map>
#include <utility>
#include <vector>

namespace {

class BottleCounter : public goal_test::GoalLevel
{
protected:
    BehaviorCounter* counter() const { return element<BehaviorCounter>("BehaviorCounter"); }
    std::int32_t bottleType() const { return Behavior::typeFromName("Bottle"); }
    // The chips of a grid's rows 1..height holding the bottle behaviour.
    std::vector<Chip*> bottles(const GameFieldProperties& grid) const
    {
        std::vector<Chip*> found;
        for (int x = 0; x < grid.mGridWidth; ++x)
            for (int y = 1; y <= grid.mGridHeight; ++y)
                if (Chip* chip = grid.getCell(x, y)->chip; chip && chip->hasBehaviorType(bottleType()))
                    found.push_back(chip);
        return found;
    }
    Chip* plainChip() const
    {
        for (int x = 0; x < field->gridWidth; ++x)
            for (int y = 1; y <= field->gridHeight; ++y)
                if (Chip* chip = field->getCell(x, y)->chip;
                    chip && chip->mState == STND && !chip->hasBehaviorType(bottleType()))
                    return chip;
        return nullptr;
    }
    // Breaks the one bottle on the field and lets a new one fall in.
    void breakBottle()
    {
        const std::vector<Chip*> found = bottles(*field->workingGrid());
        ASSERT_EQ(found.size(), 1u);
        field->destroyChip(found.front(), true, false);
        run(3.0f);
    }
};

TEST_F(BottleCounter, TheLevelStartsWithOneBottleAndItsChipsInEveryColour)
{
    start("level_goal_behavior_xml", false);
    ASSERT_NE(counter(), nullptr);
    const std::vector<Chip*> seeded = bottles(*field->workingGrid());
    ASSERT_EQ(seeded.size(), 1u);
    EXPECT_EQ(seeded.front()->mBehaviors.getCount(), 1u) << "the plain layer gave way to the bottle";
    EXPECT_EQ(seeded.front()->mPrototypeName, "Bottle_1");

    ChipManager& chips = *field->chipManager();
    for (int colour = 1; colour <= 6; ++colour)
        EXPECT_EQ(chips.mAvailablePrototypes.count("Bottle_" + std::to_string(colour)), 1u) << colour;
    const ChipPrototypeLimiter* limiter = chips.findLimiterOfPrototype(chips.findPrototype("Bottle_4"));
    ASSERT_NE(limiter, nullptr);
    EXPECT_EQ(limiter->name, "Bottle");
    EXPECT_EQ(limiter->minimum, 1u);
    EXPECT_EQ(limiter->maximum, 1u);
    EXPECT_EQ(limiter->prototypes.size(), 6u);
    EXPECT_EQ(limiter->count, 1u) << "the seeded chip counts under Bottle_1";
}

// Seeding again on the loaded field: each seed turns a plain chip of any colour into a bottle of
// that same colour named after colour 1, and once no plain chip is left seeding gives up.
TEST_F(BottleCounter, SeedingKeepsTheColourAndGivesUpWithoutAPlainChip)
{
    start("level_goal_behavior_xml", false);
    GameFieldProperties& grid = *field->workingGrid();
    std::map<const Chip*, int> groups;
    int plain = 0;
    for (int x = 0; x < grid.mGridWidth; ++x)
        for (int y = 1; y <= grid.mGridHeight; ++y)
            if (const Chip* chip = grid.getCell(x, y)->chip)
            {
                groups[chip] = chip->mGroup;
                plain += chip->hasBehaviorType(bottleType()) ? 0 : 1;
            }
    ASSERT_GT(plain, 20);

    int seeds = 0;
    bool otherThanColourOne = false;
    while (counter()->seedBehaviorChip(grid))
    {
        ASSERT_LE(++seeds, plain);
        for (const Chip* chip : bottles(grid))
        {
            EXPECT_EQ(chip->mGroup, groups[chip]);
            EXPECT_EQ(chip->mPrototypeName, "Bottle_1");
            otherThanColourOne |= chip->mGroup != 1;
        }
    }
    EXPECT_EQ(seeds, plain) << "every plain chip was found, the last ones by the pass over the field";
    EXPECT_TRUE(otherThanColourOne);
    EXPECT_FALSE(counter()->seedBehaviorChip(grid));
}

TEST_F(BottleCounter, BrokenBottlesCountAndOtherChipsDoNot)
{
    start("level_goal_behavior_xml");
    BehaviorCounter& goalCounter = *counter();
    ASSERT_EQ(bottles(*field->workingGrid()).size(), 1u);
    field->destroyChip(plainChip(), true, false);
    run(1.0f);
    EXPECT_EQ(goalCounter.mCount, 0);

    ASSERT_NO_FATAL_FAILURE(breakBottle());
    EXPECT_EQ(goalCounter.mCount, 1);
    EXPECT_FLOAT_EQ(goalCounter.getProgress(), 0.5f);
    EXPECT_EQ(bottles(*field->workingGrid()).size(), 1u) << "the limiter brought a new bottle in";
    run(2.0f);
    EXPECT_NEAR(goalCounter.mProgressBar->mValue, 0.5f, 0.01f) << "the bar follows the manager's progress queries";

    ASSERT_NO_FATAL_FAILURE(breakBottle());
    ASSERT_NO_FATAL_FAILURE(breakBottle());
    EXPECT_EQ(goalCounter.mCount, 3);
    EXPECT_FLOAT_EQ(goalCounter.getProgress(), 1.5f) << "the count may pass the target";

    goalCounter.activate();
    EXPECT_EQ(goalCounter.mCount, 0);
}

TEST_F(BottleCounter, ASaveKeepsTheCount)
{
    start("level_goal_behavior_xml");
    ASSERT_NO_FATAL_FAILURE(breakBottle());
    run(3.0f);
    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements("level_goal_behavior_xml"));
    EXPECT_EQ(counter()->mCount, 1);
    EXPECT_TRUE(counter()->mActive);
    EXPECT_NEAR(counter()->mProgressBar->mValue, 0.5f, 0.01f);
}

// Blocks of our own: a behaviour without chip prototypes seeds nothing, and no target never
// divides by zero.
TEST_F(BottleCounter, AnUnknownBehaviourSeedsNothingAndNoTargetIsNoProgress)
{
    start("level_goal_behavior_xml", false);
    const std::size_t limiters = field->chipManager()->mLimiters.size();
    BehaviorCounter* unknown = buildElement<BehaviorCounter>(
        "BehaviorCounter", R"(<Parameter name="behaviorName"><Value v="Cristal"/></Parameter>)");
    EXPECT_TRUE(log.contains("BehaviorCounter \"behaviorName\" = \"Cristal\" has no chip prototypes", "WARNING:"));
    EXPECT_EQ(field->chipManager()->mLimiters.size(), limiters);
    EXPECT_EQ(bottles(*field->workingGrid()).size(), 1u);
    unknown->mCount = 4;
    EXPECT_EQ(unknown->getProgress(), 0.0f);
    EXPECT_EQ(unknown->mProgressBar->mTargetValue, 0.0f);
    acceptLog();
}

} // namespace
