// Our first level played headless on the shipped content: it loads, appears, fills from above,
// takes destructions and scores, and the same seed gives the same game.
#include "application/task_manager.h"
#include "core/config_manager.h"
#include "core/data_root.h"
#include "core/engine_allocators.h"
#include "core/file_system.h"
#include "game/game_field/chip.h"
#include "game/game_field/field_hash.h"
#include "game/game_field/field_random.h"
#include "game/game_field/game_field.h"
#include "game/game_field/render/game_field_renderer.h"
#include "game/game_field/swap_field_controller.h"
#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"

#include "core_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

const std::string kMedia = VX_BINARY_DIR "/bin/media/";

struct Outcome
{
    std::uint64_t hash;
    std::uint32_t points;
    std::uint32_t plain;
};

class ShippedLevel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(kMedia + "config.lua"))
            GTEST_FAIL() << "no content in " << kMedia << " (build the content target)";
        mOldRoot = gDataRoot;
        gDataRoot = kMedia;
        mAllocators.init();
        mFileSystem = std::make_unique<VX::FileSystem>();
        mConfig = std::make_unique<VX::ConfigManager>();
        mConfig->load();
        mFileSystem->loadFileLocations();
    }
    void TearDown() override
    {
        FieldRandom::useFixedSeed(std::nullopt);
        mConfig.reset();
        mFileSystem.reset();
        gDataRoot = mOldRoot;
        for (const std::string& line : log.lines())
        {
            EXPECT_NE(line.rfind("ERROR", 0), 0u) << line;
            EXPECT_NE(line.rfind("WARNING", 0), 0u) << line;
        }
    }

    // Plays the level: appearance, filling, then three destructions by command.
    Outcome play(std::uint32_t seed)
    {
        FieldRandom::useFixedSeed(seed);
        TaskManager tasks;
        BasicGameFieldExtension mode;
        mode.loadResources(&tasks);
        GameField& field = *mode.mGameField;
        EXPECT_TRUE(mode.loadLevel("level_puzzle_1_1_xml"));
        mode.activate();
        EXPECT_EQ(field.gridWidth, 9);
        EXPECT_EQ(field.workingGrid()->mGridOffsetX, 430);
        EXPECT_EQ(field.workingGrid()->mGridOffsetY, 75 - 90);
        EXPECT_EQ(field.mTotalLevelTime, 180.0f);
        EXPECT_TRUE(field.mFieldController->mChipSelectionScene);
        EXPECT_TRUE(field.mFieldController->mNoMovesScene);

        const float dt = 1.0f / 60.0f;
        auto frame = [&] {
            mode.update(dt);
            tasks.update(dt);
        };
        int frames = 0;
        // The mode fades the field in over half a second.
        while (field.mAppearancePhase != 3 && frames < 600)
        {
            mode.mGamefieldAlpha = std::min(1.0f, mode.mGamefieldAlpha + 2.0f * dt);
            frame();
            ++frames;
        }
        EXPECT_EQ(field.mAppearancePhase, 3);
        EXPECT_EQ(field.getCell(4, 2)->chip, nullptr) << "the top rows are still empty";
        for (int i = 0; i < 600; ++i)
            frame();
        for (int row = 1; row <= 9; ++row)
            for (int column = 0; column < 9; ++column)
            {
                const Chip* chip = field.getCell(column, row)->chip;
                EXPECT_NE(chip, nullptr) << column << ", " << row << ": filled from above";
                if (chip)
                    EXPECT_EQ(chip->mState, STND) << column << ", " << row;
            }

        for (const auto [column, row] : {std::pair{4, 5}, {0, 9}, {8, 1}})
        {
            field.destroyChip(field.getCell(column, row)->chip, true, false);
            for (int i = 0; i < 240; ++i)
                frame();
        }
        EXPECT_GE(field.mGamePoints, 30u);
        EXPECT_EQ(field.mGamePoints % 10, 0u);
        const Outcome outcome{hashBoard(field), field.mGamePoints, field.mDestroyedChips[GameField::DestroyedPlain]};
        EXPECT_GE(outcome.plain, 3u);
        return outcome;
    }

    VX::test::ScopedLogCapture log;
    VX::test::ScopedFatalCapture fatal;
    std::string mOldRoot;
    VX::EngineAllocators mAllocators;
    std::unique_ptr<VX::FileSystem> mFileSystem;
    std::unique_ptr<VX::ConfigManager> mConfig;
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
