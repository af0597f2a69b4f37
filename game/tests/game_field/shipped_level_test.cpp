// Our first level played headless on the shipped content: it loads, appears with its board whole,
// takes destructions, fills their cells from above and scores, and the same seed gives the same
// game.
#include "game/services/task_manager.h"
#include "game/game_field/chip.h"
#include "game/game_field/field_hash.h"
#include "game/game_field/field_random.h"
#include "game/game_field/game_field.h"
#include "game/game_field/render/game_field_renderer.h"
#include "game/game_field/swap_field_controller.h"
#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"
#include "game_elements/goal_level_support.h"

#include "core_capture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Outcome
{
    std::uint64_t hash;
    std::uint32_t points;
    std::uint32_t plain;
};

// The shipped content with the managers its scenes need, as the goal tests have it.
class ShippedLevel : public goal_test::GoalLevel
{
protected:
    // Plays the level: appearance, filling, then three destructions by command.
    Outcome play(std::uint32_t seed)
    {
        FieldRandom::useFixedSeed(seed);
        TaskManager queue;
        BasicGameFieldExtension extension;
        extension.loadResources(&queue);
        GameField& field = *extension.mGameField;
        EXPECT_TRUE(extension.loadLevel("level_puzzle_1_1_xml"));
        extension.activate();
        EXPECT_EQ(field.gridWidth, 9);
        EXPECT_EQ(field.workingGrid()->mGridOffsetX, 430);
        EXPECT_EQ(field.workingGrid()->mGridOffsetY, 75 - 90);
        EXPECT_EQ(field.mTotalLevelTime, 180.0f);
        EXPECT_TRUE(field.mFieldController->mChipSelectionScene);
        EXPECT_TRUE(field.mFieldController->mNoMovesScene);

        const float dt = 1.0f / 60.0f;
        auto frame = [&] {
            extension.update(dt);
            queue.update(dt);
        };
        int frames = 0;
        // The mode fades the field in over half a second.
        while (field.mAppearancePhase != 3 && frames < 600)
        {
            extension.mGamefieldAlpha = std::min(1.0f, extension.mGamefieldAlpha + 2.0f * dt);
            frame();
            ++frames;
        }
        EXPECT_EQ(field.mAppearancePhase, 3);
        EXPECT_NE(field.getCell(4, 2)->chip, nullptr) << "the board starts whole";
        for (int i = 0; i < 600; ++i)
            frame();
        const auto expectWholeAndStanding = [&](const char* when) {
            for (int row = 1; row <= 9; ++row)
                for (int column = 0; column < 9; ++column)
                {
                    const Chip* chip = field.getCell(column, row)->chip;
                    EXPECT_NE(chip, nullptr) << column << ", " << row << ": " << when;
                    if (chip)
                    {
                        EXPECT_EQ(chip->mState, STND) << column << ", " << row;
                    }
                }
        };
        expectWholeAndStanding("settled");

        for (const auto& [column, row] : {std::pair{4, 5}, {0, 9}, {8, 1}})
        {
            field.destroyChip(field.getCell(column, row)->chip, true, false);
            for (int i = 0; i < 240; ++i)
                frame();
        }
        expectWholeAndStanding("filled from above");
        EXPECT_GE(field.mGamePoints, 30u);
        EXPECT_EQ(field.mGamePoints % 10, 0u);
        const Outcome outcome{hashBoard(field), field.mGamePoints, field.mDestroyedChips[GameField::DestroyedPlain]};
        EXPECT_GE(outcome.plain, 3u);
        return outcome;
    }
};

TEST_F(ShippedLevel, PlaysHeadlessAndTheSameSeedGivesTheSameGame)
{
    const Outcome first = play(20261214u);
    const Outcome again = play(20261214u);
    EXPECT_EQ(first.hash, again.hash);
    EXPECT_EQ(first.points, again.points);
    EXPECT_EQ(first.plain, again.plain);
    const Outcome other = play(7u);
    EXPECT_NE(first.hash, other.hash);
}

} // namespace
