// A level's result record in the save archive: six numbers in a fixed order, the best player's
// name never stored by it.
#include "game/game_elements/core/level_stats.h"
#include "game/save_game/save_game_container.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <gtest/gtest.h>

namespace {

// The expected text fixes the names, the order and the number format together, so moving a member
// in the record fails here even if the values would still load.
TEST(LevelStatsRecord, RoundTripKeepsTheNumbersAndLeavesTheBestNameAlone)
{
    // All six numbers differ, so two members swapped on saving or loading would show. The -1
    // covers the sign, and 41.5 has an exact binary form, so it can be compared without a
    // tolerance.
    LevelStats stats;
    stats.mStarsCount = 3;
    stats.mPointsCount = 12345;
    stats.mTimeCount = 41.5f;
    stats.mStepsCount = 7;
    stats.mBestPlayerName = u"Written";
    stats.mBestStarsCount = 2;
    stats.mBestPointsCount = -1;

    SaveGameOutputSerializer out;
    // The root has to exist before the record is saved beneath it.
    out.appendRoot();
    out.saveObject("mLevelStats", stats);
    EXPECT_EQ(out.printText(), "<?xml version=\"1.0\"?>\n<root>\n\t<mLevelStats>\n"
                               "\t\t<mStarsCount v=\"3\" />\n\t\t<mPointsCount v=\"12345\" />\n"
                               "\t\t<mTimeCount v=\"41.5\" />\n\t\t<mStepsCount v=\"7\" />\n"
                               "\t\t<mBestStarsCount v=\"2\" />\n\t\t<mBestPointsCount v=\"-1\" />\n"
                               "\t</mLevelStats>\n</root>\n");

    SaveGameInputSerializer in;
    // The reader takes the encoded container and not the plain text, so the text is wrapped first.
    // A result of 0 means success.
    ASSERT_EQ(in.loadFromBytes(encodeSaveGameContainer(out.printText()), "stats"), 0);
    LevelStats loaded;
    // Set before the load, so that a loader that cleared or replaced the name would be noticed.
    loaded.mBestPlayerName = u"Kept";
    ASSERT_EQ(in.loadObject("mLevelStats", loaded), 0);
    EXPECT_EQ(loaded.mStarsCount, 3);
    EXPECT_EQ(loaded.mPointsCount, 12345);
    EXPECT_EQ(loaded.mTimeCount, 41.5f);
    EXPECT_EQ(loaded.mStepsCount, 7);
    EXPECT_EQ(loaded.mBestStarsCount, 2);
    EXPECT_EQ(loaded.mBestPointsCount, -1);
    EXPECT_EQ(loaded.mBestPlayerName, u"Kept");

    // Copies carry the name.
    const LevelStats copy = stats;
    EXPECT_EQ(copy.mBestPlayerName, u"Written");
}

// Only one of the six members is present. A missing one is reported and skipped, and reading goes
// on to the last.
TEST(LevelStatsRecord, MissingMembersSayWhichAndKeepTheirValue)
{
    SaveGameInputSerializer in;
    ASSERT_EQ(in.loadFromBytes(encodeSaveGameContainer("<root><s><mPointsCount v=\"9\"/></s></root>"), "stats"), 0);
    LevelStats loaded;
    loaded.mStarsCount = 1;
    loaded.mTimeCount = 2.0f;
    // The messages go to standard output, so the capture has to start before the load and end
    // before the checks.
    testing::internal::CaptureStdout();
    in.loadObject("s", loaded);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(loaded.mPointsCount, 9);
    EXPECT_EQ(loaded.mStarsCount, 1);
    EXPECT_EQ(loaded.mTimeCount, 2.0f);
    EXPECT_NE(printed.find("Failed to open node mStarsCount \n"), std::string::npos);
    EXPECT_NE(printed.find("Failed to open node mBestPointsCount \n"), std::string::npos);
    // The member that was found must not be reported. The search is not misled by
    // mBestPointsCount, which does not contain this name: its m is followed by Best.
    EXPECT_EQ(printed.find("mPointsCount"), std::string::npos);
}

} // namespace
