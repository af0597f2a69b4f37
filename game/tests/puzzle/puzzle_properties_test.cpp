// The puzzle stages and levels: the configuration, the progression rules (stages, the other modes,
// the eighth level, the last stage's achievement), the profile's copy, and the best-result file.
#include "game/achievements/achievement.h"
#include "game/achievements/game_achievements.h"
#include "game/game_modes/puzzle/puzzle_levels_stats.h"
#include "game/game_modes/puzzle/puzzle_properties.h"
#include "game/profile_info/puzzle_profile_info.h"
#include "game/profiles_system/game_properties.h"
#include "game/save_game/save_game_container.h"

#include "core_capture.h"
#include "support/damaged_save.h"
#include "support/game_data_root.h"
#include "support/scoped_user_folder.h"

#include <gtest/gtest.h>

namespace {

// Flattens the captured log into one string, a newline after each entry, so that a failed
// expectation can print what was really logged.
std::string joined(const VX::test::ScopedLogCapture& log)
{
    std::string all;
    for (const std::string& line : log.lines())
        all += line + "\n";
    return all;
}

// The achievements that counter() can look up. A test that reads a further counter needs its entry
// added here first, because counter() uses the lookup's result without testing it.
const char* kAchievements = R"(Achievements = {
    { id = 1, name = "AC_PUZZLE_COMPLETE", achievementType = 0, title = "P", levelThresholds = { 1, 2, 3 } },
    { id = 2, name = "AVAILABLE_QUEUE_MODE", achievementType = 0, title = "Q", levelThresholds = { 1, 2, 3 } },
    { id = 3, name = "AVAILABLE_LINES_MODE", achievementType = 0, title = "L", levelThresholds = { 1, 2, 3 } },
    { id = 4, name = "AC_GATHER_ALL_GOLD_PUZZLE", achievementType = 0, title = "G", levelThresholds = { 1, 2, 3 } },
}
)";

// Five elements, of which three become stages: the Note is skipped by its name and the nested
// Stage by its depth. The last Stage has no attributes, which covers the reading of missing ones.
// The stage indices used in the tests are therefore 0, 1 and 2.
const char* kConfig = R"(<?xml version="1.0"?>
<Stage backScene="isle_one_xml" menuWidget="stage_one_ui"/>
<Note backScene="not_a_stage_xml"/>
<Stage backScene="isle_two_xml" menuWidget="stage_two_ui"><Stage backScene="nested_xml"/></Stage>
<Stage/>
)";

// Each test gets a new fixture, so progress, counters and files don't carry over from one test to
// the next. The tests act on mPuzzle and look for the effects in the achievement counters and mode
// flags of mProfiles.
class PuzzleProgression : public ::testing::Test {
protected:
    // The game data is registered before start(), and the configuration is loaded before the
    // reset, since a reset works on stages that exist. Without resetProgress() each stage and
    // level would still be open, and the tests of what opens when would prove nothing.
    void SetUp() override
    {
        mData.add("achievements_lua", kAchievements);
        mData.add("puzzle_config_xml", kConfig);
        mData.start();
        mProfiles.getStats().createAchievements();
        mPuzzle.loadConfig("puzzle_config_xml");
        mPuzzle.resetProgress();
    }
    // Gives how often the named achievement has been counted. The name must be one of those in
    // kAchievements.
    std::uint32_t counter(const char* name) { return mProfiles.getStats().mData.mAchievements.find(name)->mCounter; }
    // Plays the given levels of one stage in the order listed. Indices start at 0 and must exist,
    // because findLevel() gives null for others. The default of one star keeps the three-star rule
    // for the eighth level out of tests that don't ask for it.
    void complete(int stage, std::initializer_list<int> levels, int stars = 1)
    {
        for (int level : levels) {
            // The stars go in before completeLevel(), which looks at them when it decides whether
            // the eighth level opens. This overwrites the earlier value, so a replay can also
            // lower it.
            mPuzzle.findLevel(stage, level)->stats.mStarsCount = stars;
            mPuzzle.completeLevel(stage, level);
        }
    }

    // Declared first, so it is built before the other members and destroyed after them: the log is
    // captured for their whole lifetime.
    VX::test::ScopedLogCapture mLog;
    game_test::ScopedUserFolder mFolder;
    game_test::GameDataRoot mData;
    GameProperties mProfiles;
    PuzzleProperties mPuzzle;
};

TEST_F(PuzzleProgression, TopLevelStagesAreReadWithEightFreshLevelsEach)
{
    ASSERT_EQ(mPuzzle.getStageCount(), 3);
    EXPECT_EQ(mPuzzle.mStages[0].backScene, "isle_one_xml");
    EXPECT_EQ(mPuzzle.mStages[1].menuWidget, "stage_two_ui");
    EXPECT_EQ(mPuzzle.mStages[2].backScene, "") << "missing attributes read as empty";
    for (const auto& stage : mPuzzle.mStages)
        EXPECT_EQ(stage.levels.size(), 8u);

    // Loaded but not reset, unlike mPuzzle, so this shows the state that loading alone leaves.
    PuzzleProperties fresh;
    fresh.loadConfig("puzzle_config_xml");
    EXPECT_TRUE(fresh.mStages[2].available && fresh.mStages[2].levels[7].available) << "open until a reset";
    // One step past each end: stages run from 0 to 2 and levels from 0 to 7, and an index outside
    // gives null.
    EXPECT_EQ(fresh.findLevel(3, 0), nullptr);
    EXPECT_EQ(fresh.findLevel(0, 8), nullptr);
    EXPECT_EQ(fresh.findLevel(-1, 0), nullptr);
}

TEST_F(PuzzleProgression, AMissingOrBrokenConfigurationLeavesNoStages)
{
    game_test::GameDataRoot data;
    data.add("broken_xml", "<Stage backScene=");
    data.start();
    struct Case {
        const char* name;
        const char* line;
    };
    // The two failures are told apart by their line: a file that was not registered is reported by
    // loadConfig, one that breaks off inside an attribute by the XML parser.
    for (const Case& c : {Case{"absent_xml", "ERROR:Can't load PuzzleProperties::loadConfig config xml absent_xml"},
                          Case{"broken_xml", "ERROR:Can't parse XML file broken_xml"}}) {
        VX::test::ScopedLogCapture log;
        mPuzzle.loadConfig(c.name);
        // mPuzzle came out of SetUp with three stages, so a count of 0 shows that a failed load
        // also drops what was there before.
        EXPECT_EQ(mPuzzle.getStageCount(), 0) << c.name;
        EXPECT_TRUE(log.contains(c.line)) << joined(log);
        // With no stages there are no levels to divide by; the fraction must be a plain 0, and a
        // NaN would fail this comparison.
        EXPECT_EQ(mPuzzle.getCompletedFraction(), 0.0f);
    }
}

TEST_F(PuzzleProgression, ResetOpensTheFirstStageAndSevenLevelsEachKeepingBestNames)
{
    // The reference is used again after resetProgress(), so the test relies on the reset changing
    // the levels in place. Rebuilding the vectors there would leave it dangling.
    auto& level = mPuzzle.mStages[1].levels[2];
    level.stats.mBestPlayerName = u"Ann";
    level.stats.mPointsCount = level.stats.mBestPointsCount = 900;
    level.complete = level.hintWasShown = true;
    mPuzzle.resetProgress();
    for (int s = 0; s < 3; ++s) {
        // Closed stages get the same level flags as the open one: levels 0 to 6 are open and level
        // 7 is closed in each of the three.
        EXPECT_EQ(mPuzzle.mStages[s].available, s == 0);
        for (int l = 0; l < 8; ++l)
            EXPECT_EQ(mPuzzle.mStages[s].levels[l].available, l != 7);
    }
    EXPECT_FALSE(level.complete || level.hintWasShown);
    // Covers the last and the best points in one comparison; both were 900 before the reset.
    EXPECT_EQ(level.stats.mPointsCount + level.stats.mBestPointsCount, 0);
    EXPECT_EQ(level.stats.mBestPlayerName, u"Ann");
}

TEST_F(PuzzleProgression, TheFourthCompleteLevelOpensTheNextStageAndUnlocksAMode)
{
    complete(0, {0, 1, 2});
    EXPECT_FALSE(mPuzzle.mStages[1].available);
    EXPECT_FALSE(mPuzzle.mStages[0].completed);
    EXPECT_FALSE(mProfiles.getStats().mData.mAvailableQueueMode);

    // Level 5 rather than 3: the stage needs four complete levels, whichever they are, not its
    // first four.
    complete(0, {5});
    EXPECT_TRUE(mPuzzle.mStages[0].completed);
    EXPECT_TRUE(mPuzzle.mStages[1].available);
    EXPECT_FALSE(mPuzzle.mStages[2].available);
    EXPECT_TRUE(mProfiles.getStats().mData.mAvailableQueueMode);
    EXPECT_EQ(counter("AVAILABLE_QUEUE_MODE"), 1u);

    complete(0, {6});
    EXPECT_EQ(counter("AVAILABLE_QUEUE_MODE"), 2u) << "every later completion counts again";
    complete(0, {6});
    EXPECT_EQ(counter("AVAILABLE_QUEUE_MODE"), 3u) << "a level played again counts as well";

    // The mode depends on the stage: finishing stage 0 gave the queue mode, stage 1 gives the
    // lines mode. The puzzle achievement stays at 0 because stage 2, the last, has no complete
    // level yet.
    complete(1, {0, 1, 2, 3});
    EXPECT_TRUE(mPuzzle.mStages[2].available);
    EXPECT_TRUE(mProfiles.getStats().mData.mAvailableLinesMode);
    EXPECT_EQ(counter("AC_PUZZLE_COMPLETE"), 0u);
}

TEST_F(PuzzleProgression, TheLastStageOpensNothingAndCountsThePuzzleComplete)
{
    // The reset left stage 2 closed, yet its levels can be completed here: completeLevel() does
    // not require the stage to be open.
    complete(2, {0, 1, 2});
    EXPECT_EQ(counter("AC_PUZZLE_COMPLETE"), 0u);
    complete(2, {3});
    EXPECT_TRUE(mPuzzle.mStages[2].completed);
    EXPECT_EQ(counter("AC_PUZZLE_COMPLETE"), 1u);
    complete(2, {4});
    EXPECT_EQ(counter("AC_PUZZLE_COMPLETE"), 2u);
    EXPECT_FALSE(mProfiles.getStats().mData.mAvailableTetrisMode) << "no stage after the last";
}

TEST_F(PuzzleProgression, TheEighthLevelOpensWhenEveryOpenLevelHasThreeStars)
{
    // Levels 0 to 5 have three stars, but level 6 is open with none, and that one holds the eighth
    // back.
    complete(0, {0, 1, 2, 3, 4, 5}, 3);
    EXPECT_FALSE(mPuzzle.mStages[0].levels[7].available) << "the seventh level has no stars yet";
    // Two stars are still too few. The next call replays the level with three, after which the
    // seven open levels all qualify. Were the closed level 7 counted too, its own missing stars
    // would keep it shut for good.
    complete(0, {6}, 2);
    EXPECT_FALSE(mPuzzle.mStages[0].levels[7].available);
    complete(0, {6}, 3);
    EXPECT_TRUE(mPuzzle.mStages[0].levels[7].available) << "the closed eighth level is not counted";
    // The rule works per stage: stage 1 gains nothing from the stars of stage 0.
    EXPECT_FALSE(mPuzzle.mStages[1].levels[7].available);
}

TEST_F(PuzzleProgression, CompletingUpdatesTheProfilesProgressAndSavesIt)
{
    mProfiles.load(true);
    complete(0, {0, 1});
    // Two complete levels out of 3 stages x 8 levels, about 0.083. The closed levels count in the
    // total.
    EXPECT_FLOAT_EQ(mProfiles.getStats().mData.mTotalStats.mPuzzleProgress, 2.0f / 24.0f);
    EXPECT_TRUE(mFolder.exists("profiles.dat"));
    EXPECT_TRUE(mFolder.exists(GameProperties::profileDataFileName(mProfiles.getCurrentProfileId())));

    // Gold on every level of every stage.
    for (auto& stage : mPuzzle.mStages)
        for (auto& level : stage.levels)
            level.stats.mStarsCount = 3;
    // Setting the stars directly counts nothing; the gold check runs inside completeLevel(), so
    // one more completion, of whichever level, is needed to trigger it.
    EXPECT_EQ(counter("AC_GATHER_ALL_GOLD_PUZZLE"), 0u);
    mPuzzle.completeLevel(1, 0);
    EXPECT_EQ(counter("AC_GATHER_ALL_GOLD_PUZZLE"), 1u);
}

TEST_F(PuzzleProgression, TheProfileCopyCarriesEveryFlagAndResultBothWays)
{
    auto& level = mPuzzle.mStages[1].levels[3];
    level.complete = level.hintWasShown = true;
    level.stats.mStarsCount = 2;
    level.stats.mPointsCount = 1234;
    // Set by hand while the stage is still closed, a mix that play would not give. It shows that
    // the two flags are copied separately and not derived from each other.
    mPuzzle.mStages[1].completed = true;
    // Starts with the wrong size on purpose: copyToDefs() has to bring the vector to three stages
    // itself.
    std::vector<PuzzleStageDef> defs(1);
    mPuzzle.copyToDefs(defs);
    ASSERT_EQ(defs.size(), 3u);
    ASSERT_EQ(defs[1].mLevels.size(), 8u);
    EXPECT_EQ(defs[1].mCompleted, 1);
    EXPECT_EQ(defs[1].mAvailable, 0);
    EXPECT_EQ(defs[1].mLevels[3].mComplete, 1);
    EXPECT_EQ(defs[1].mLevels[3].mHintWasShown, 1);
    EXPECT_EQ(defs[1].mLevels[7].mAvailable, 0);
    EXPECT_EQ(defs[1].mLevels[3].mLevelStats.mPointsCount, 1234);

    // Not reset, so each stage and level starts open. A closed flag found below can then only have
    // come from the record.
    PuzzleProperties other;
    other.loadConfig("puzzle_config_xml");
    defs[0].mLevels[0].mAvailable = 0;
    defs[0].mLevels[1].mComplete = 7; // any non-zero integer is true
    defs.resize(2);                   // the third stage is not in the record: it stays as it was
    other.copyFromDefs(defs);
    EXPECT_FALSE(other.mStages[0].levels[0].available);
    EXPECT_TRUE(other.mStages[0].levels[1].complete);
    EXPECT_TRUE(other.mStages[1].completed);
    EXPECT_FALSE(other.mStages[1].available);
    EXPECT_EQ(other.mStages[1].levels[3].stats.mStarsCount, 2);
    // The dropped third record said closed, as the reset had left that stage. Finding it open
    // proves that stages beyond the record's end are left alone.
    EXPECT_TRUE(other.mStages[2].available && other.mStages[2].levels[7].available);
}

TEST_F(PuzzleProgression, AResultKeepsTheLastRunAndTheBestOfAllProfiles)
{
    // Builds the result of one run. The best values are left as LevelStats sets them, since
    // setLevelResult() fills them in.
    auto run = [](std::int32_t points, std::int32_t stars, float time, std::int32_t steps) {
        LevelStats r;
        r.mPointsCount = points;
        r.mStarsCount = stars;
        r.mTimeCount = time;
        r.mStepsCount = steps;
        return r;
    };
    // One run and the values expected after it. The rows share one level and build on each other,
    // so their order matters: the third row's best of 500 was set by the second.
    struct Case {
        const char16_t* player;
        LevelStats result;
        std::int32_t stars, bestStars, bestPoints;
        const char16_t* bestPlayer;
    };
    // One level played in turn by three profiles.
    const Case cases[] = {
        {u"Ann", run(300, 2, 40.0f, 5), 2, 2, 300, u"Ann"},
        {u"Bob", run(500, 1, 30.0f, 7), 2, 2, 500, u"Bob"},  // higher: Bob's; stars never go down
        {u"Cy", run(200, 3, 10.0f, 9), 3, 3, 500, u"Bob"},   // lower: the best stays Bob's
        {u"Ann", run(500, 0, 5.0f, 1), 3, 3, 500, u"Bob"},   // equal is not better
    };
    for (const Case& c : cases) {
        // A copy, because setLevelResult() writes the best points and player back into the result
        // it is given, and the table row is const.
        LevelStats result = c.result;
        ASSERT_TRUE(mPuzzle.setLevelResult(1, 4, result, c.player));
        const LevelStats& stats = mPuzzle.mStages[1].levels[4].stats;
        EXPECT_EQ(stats.mPointsCount, c.result.mPointsCount) << "the last run's points";
        // Time and steps are replaced by each run, better or worse; just the stars and the best
        // points hold on to the higher value.
        EXPECT_EQ(stats.mTimeCount, c.result.mTimeCount);
        EXPECT_EQ(stats.mStepsCount, c.result.mStepsCount);
        EXPECT_EQ(stats.mStarsCount, c.stars);
        EXPECT_EQ(stats.mBestStarsCount, c.bestStars);
        EXPECT_EQ(stats.mBestPointsCount, c.bestPoints);
        EXPECT_EQ(stats.mBestPlayerName, c.bestPlayer);
        EXPECT_EQ(result.mBestPointsCount, c.bestPoints) << "the statistics window shows the best";
        EXPECT_EQ(result.mBestPlayerName, c.bestPlayer);
    }

    LevelStats lost = run(100, 1, 1.0f, 1);
    VX::test::ScopedLogCapture log;
    // Stage 3 is one past the end. The call returns false, and the message counts from 1, so
    // indices 3 and 0 appear as episode 4 and level 1.
    EXPECT_FALSE(mPuzzle.setLevelResult(3, 0, lost, u"Ann"));
    EXPECT_TRUE(log.contains("ERROR: Can't get level 1 in episode 4 for setCurrentLevelStats")) << joined(log);
}

TEST_F(PuzzleProgression, BestResultsGoThroughTheirFileAndEachLevelTakesItsOwnEntry)
{
    // The first and the last level of the table: stage 2, level 7 is entry 2 x 8 + 7 = 23. Between
    // them they would show a shift at either end.
    mPuzzle.mStages[0].levels[0].stats.mBestPointsCount = 500;
    mPuzzle.mStages[0].levels[0].stats.mBestPlayerName = u"Ann";
    mPuzzle.mStages[2].levels[7].stats.mBestPointsCount = 70;
    // A letter outside ASCII, to check that the name's encoding survives both writing and reading.
    mPuzzle.mStages[2].levels[7].stats.mBestPlayerName = u"B\u00f6b";
    // A last-run value that must not reach the file; the reading side checks that it finds 0
    // instead.
    mPuzzle.mStages[2].levels[7].stats.mPointsCount = 60;
    ASSERT_EQ(savePuzzleLevelsStats(mPuzzle), 0);

    std::string text;
    // Unpacks the container to look at the text inside: one flat list of 24 entries, numbered 0 to
    // 23 across the stages.
    ASSERT_EQ(decodeSaveGameContainer(mFolder.readBytes(kPuzzleLevelsStatsFile), text), SaveGameContainerStatus::Ok);
    EXPECT_NE(text.find("<puzzleLevelsStatsSerializationWrapper>"), std::string::npos) << text;
    EXPECT_NE(text.find("<mLevelStatsDef size=\"24\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<mLevelStatsDef_23>"), std::string::npos) << text;

    PuzzleProperties read;
    read.loadConfig("puzzle_config_xml");
    ASSERT_EQ(loadPuzzleLevelsStats(read), 0);
    EXPECT_EQ(read.mStages[0].levels[0].stats.mBestPointsCount, 500);
    EXPECT_EQ(read.mStages[0].levels[0].stats.mBestPlayerName, u"Ann");
    EXPECT_EQ(read.mStages[2].levels[7].stats.mBestPlayerName, u"B\u00f6b");
    EXPECT_EQ(read.mStages[2].levels[7].stats.mPointsCount, 0) << "only the best values are in the file";

    // A configuration with one stage less: the file's extra entries are ignored.
    read.mStages.pop_back();
    {
        VX::test::ScopedLogCapture log;
        EXPECT_EQ(loadPuzzleLevelsStats(read), 0);
        EXPECT_FALSE(log.hasError()) << joined(log);
    }

    // A stage with a level less than the file: that level's entry is ignored, and every level
    // after it still takes its own.
    PuzzleProperties fewer;
    fewer.loadConfig("puzzle_config_xml");
    // Takes away entry 15 (1 x 8 + 7). The last level is now the 23rd in a running count, index
    // 22, so a loader that simply counted along would hand it the wrong entry. The 9 set next must
    // be replaced by 70 from entry 23.
    fewer.mStages[1].levels.pop_back();
    fewer.mStages[2].levels[7].stats.mBestPointsCount = 9;
    {
        VX::test::ScopedLogCapture log;
        EXPECT_EQ(loadPuzzleLevelsStats(fewer), 0) << "the file itself was read";
        EXPECT_FALSE(log.hasError()) << joined(log);
    }
    EXPECT_EQ(fewer.mStages[0].levels[0].stats.mBestPointsCount, 500);
    EXPECT_EQ(fewer.mStages[2].levels[7].stats.mBestPointsCount, 70);

    // A stage with a level more than the file: the new level keeps its values, with a line.
    PuzzleProperties more;
    more.loadConfig("puzzle_config_xml");
    // The opposite shift: stage 0 now has nine levels, so a running count would put the last level
    // at index 24, past the end of the file's list. It must still receive its 70, while the added
    // level keeps its 5.
    more.mStages[0].levels.emplace_back();
    more.mStages[0].levels.back().stats.mBestPointsCount = 5;
    VX::test::ScopedLogCapture log;
    EXPECT_EQ(loadPuzzleLevelsStats(more), 0);
    EXPECT_EQ(more.mStages[0].levels.back().stats.mBestPointsCount, 5);
    EXPECT_EQ(more.mStages[2].levels[7].stats.mBestPointsCount, 70);
    EXPECT_TRUE(log.contains("ERROR: puzzle_levels_stats.bin holds no entry for 1 level(s)")) << joined(log);
}

// A best-results file damaged past its byte sum in one entry: told, kept byte for byte when the
// file is next written, and every other level keeps its best result and player.
TEST_F(PuzzleProgression, ADamagedBestResultEntryCostsOnlyItsOwnLevel)
{
    // Pointers in file order, stage by stage, so that index i is also the entry number. They hold
    // as long as the stage and level vectors are not resized.
    std::vector<LevelStats*> levels;
    for (PuzzleProperties::Stage& stage : mPuzzle.mStages)
        for (PuzzleProperties::Level& level : stage.levels)
            levels.push_back(&level.stats);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Values and names differ for each level, for example 1021 and P3 for entry 3, so an entry
        // that lands on the wrong level is noticed.
        levels[i]->mBestPointsCount = 1000 + 7 * static_cast<std::int32_t>(i);
        levels[i]->mBestPlayerName = VX::toWide("P" + std::to_string(i));
    }
    ASSERT_EQ(savePuzzleLevelsStats(mPuzzle), 0);
    std::string plain;
    ASSERT_EQ(decodeSaveGameContainer(mFolder.readBytes(kPuzzleLevelsStatsFile), plain), SaveGameContainerStatus::Ok);
    // Each damage is a complete file image made from the good text, and each one goes through the
    // whole cycle of loading, saving and loading again.
    const auto damages = game_test::levelStatsEntryDamages(plain);
    for (const game_test::SaveDamage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // Removes the copy kept in the previous round, so that the check further down can't be met
        // by an old one.
        std::filesystem::remove_all(mFolder.path(std::string(kPuzzleLevelsStatsFile) + ".damaged"));
        mFolder.writeBytes(kPuzzleLevelsStatsFile, damage.bytes);
        PuzzleProperties read;
        read.loadConfig("puzzle_config_xml");
        VX::test::ScopedLogCapture log;
        // Capturing has to be ended before the next round starts it again. The check in between is
        // an EXPECT for that reason: an ASSERT would leave the function with the capture still
        // running.
        testing::internal::CaptureStdout();
        // A result of 1 does not mean that nothing was read: the undamaged entries are in place,
        // as the loop below checks.
        EXPECT_EQ(loadPuzzleLevelsStats(read), 1);
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(log.contains("puzzle_levels_stats.bin is damaged or cannot be read", "ERROR:")) << joined(log);
        std::size_t i = 0;
        for (const PuzzleProperties::Stage& stage : read.mStages) {
            for (const PuzzleProperties::Level& level : stage.levels) {
                // The damaged entry's own level: left out, or read as it now stands.
                if (i != 3) {
                    EXPECT_EQ(level.stats.mBestPointsCount, 1000 + 7 * static_cast<std::int32_t>(i)) << i;
                    EXPECT_EQ(level.stats.mBestPlayerName, VX::toWide("P" + std::to_string(i))) << i;
                }
                // Counts outside the condition, so that the levels after the damaged one are still
                // compared with their own numbers.
                ++i;
            }
        }
        EXPECT_EQ(mFolder.readBytes(kPuzzleLevelsStatsFile), damage.bytes) << "reading writes nothing";
        // Saving is what puts the damaged bytes aside under the added ending before the new file
        // takes their place; loading had left the file untouched.
        ASSERT_EQ(savePuzzleLevelsStats(read), 0);
        EXPECT_EQ(mFolder.readBytes(std::string(kPuzzleLevelsStatsFile) + ".damaged"), damage.bytes) << "kept byte for byte";
        EXPECT_EQ(loadPuzzleLevelsStats(read), 0) << "the file written anew reads whole";
    }
}

TEST_F(PuzzleProgression, AnUnreadableBestResultFileChangesNothing)
{
    mPuzzle.mStages[0].levels[0].stats.mBestPointsCount = 42;
    // The user folder is new for this test. A missing file gives the same result, 1, as an
    // unreadable one, so the return value alone does not tell them apart.
    EXPECT_EQ(loadPuzzleLevelsStats(mPuzzle), 1) << "no file yet";
    mFolder.writeBytes(kPuzzleLevelsStatsFile, "not a save file at all, but long enough");
    EXPECT_EQ(loadPuzzleLevelsStats(mPuzzle), 1);
    // The value survives both failed loads, so neither cleared the levels before finding out that
    // there was nothing to read.
    EXPECT_EQ(mPuzzle.mStages[0].levels[0].stats.mBestPointsCount, 42);
}

} // namespace
