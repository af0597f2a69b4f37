// Achievements: the records read from their data script (and the fatal errors of a broken one),
// levels from thresholds, events and the pop-up queue, the all-gold award, the texts, and the
// counters in the profile file.
#include "game/achievements/achievements.h"
#include "game/achievements/game_achievements.h"
#include "game/achievements/popup_achievements.h"
#include "game/profiles_system/profile_stats.h"
#include "game/save_game/save_game_container.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include "core_capture.h"
#include "support/game_data_root.h"

#include <gtest/gtest.h>

namespace {

// The text table behind the fixture. CHIPS_TITLE is what the "#CHIPS_TITLE" title in kConfig
// resolves to, and the SEPARATOR entry is a comma, the same mark the text test expects between
// groups of digits, as in "1,234".
const char* kTexts = R"(<root><string><text>SEPARATOR</text><translate>,</translate></string>
    <string><text>CHIPS_TITLE</text><translate>Gatherer</translate></string></root>)";

// Every event's record, with kinds and thresholds the tests below rely on.
const char* kConfig = R"(Achievements = {
    { id = 1, name = "AC_GATHER_CHIPS", achievementType = 0, title = "#CHIPS_TITLE", desc = "Gather chips",
      containerId = 4, levelThresholds = { 10, 50, 100, 999 } },
    { id = 2, name = "AC_SUPER_MODE_ACTIVATED", achievementType = 1, title = "#", levelThresholds = { 2, 4, 6 } },
    { id = 3, name = "AC_SUMMON_FIRE_HELPER", title = "Fire", desc = "Call the fire" },
    { id = 4, name = "AVAILABLE_PUZZLE_MODE", achievementType = 3, title = "Puzzle" },
    { id = 5, name = "AC_GATHER_ALL_GOLD_AWARDS", achievementType = 0, title = "Gold",
      levelThresholds = { 1, 1000, 2000 } },
    { id = 6, name = "AC_GATHER_PHOENIX", achievementType = 0, title = "Gaps", levelThresholds = { 10, 0, 100 } },
    { id = 7, name = "AC_GATHER_CHIPS", title = "Second of a name" },
}
)";

// Members are built in the order declared and destroyed in reverse, so the log capture is in place
// before the data root, the stats and the pop-up queue exist and outlasts all three. Tests feed
// progress through the records or the events and read the resulting pop-ups from mPopup.
class AchievementsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The script has to be registered before the data root starts, and the texts have to be in
        // place before createAchievements, because titles that begin with # are localized while
        // the records are made.
        mData.add("achievements_lua", kConfig);
        mData.start();
        mData.texts(kTexts);
        mStats.createAchievements();
    }
    // The name must already be in the list, since the pointer from find is dereferenced unchecked.
    // Where a name may be absent, the tests call find themselves and assert on it.
    Achievement& record(const char* name) { return *mStats.mData.mAchievements.find(name); }
    GameAchievements& events() { return *mStats.getGameAchievements(); }

    VX::test::ScopedLogCapture mLog;
    game_test::GameDataRoot mData;
    ProfileStats mStats;
    PopupAchievements mPopup;
};

TEST_F(AchievementsTest, RecordsComeFromTheDataScript)
{
    // kConfig has seven entries, but two of them share the name AC_GATHER_CHIPS and the list is
    // keyed by name, so six records remain.
    ASSERT_EQ(mStats.mData.mAchievements.mAchievementList.size(), 6u);
    const Achievement& chips = record("AC_GATHER_CHIPS");
    EXPECT_EQ(chips.mId, 1) << "a name that is already there keeps its first record";
    EXPECT_EQ(chips.mType, Achievement::kLevelled);
    EXPECT_EQ(chips.mSlotIndex, 4);
    EXPECT_EQ(chips.mTitle, u"Gatherer") << "#KEY is localized";
    EXPECT_EQ(chips.mDescription, u"Gather chips");
    EXPECT_EQ(chips.mThresholds[0], 10u);
    EXPECT_EQ(chips.mThresholds[2], 100u) << "entries past the third are ignored";
    EXPECT_EQ(record("AC_SUPER_MODE_ACTIVATED").mTitle, u"#") << "a lone # is shown as written";
    // This entry leaves out achievementType, containerId and levelThresholds, so it shows the
    // defaults: one step, slot -1 and a single threshold of 1, with 0 marking a threshold that is
    // not used.
    const Achievement& fire = record("AC_SUMMON_FIRE_HELPER");
    EXPECT_EQ(fire.mType, Achievement::kOneStep);
    EXPECT_EQ(fire.mSlotIndex, -1);
    EXPECT_EQ(fire.mThresholds[0], 1u);
    EXPECT_EQ(fire.mThresholds[1], 0u);
    EXPECT_TRUE(fire.mActiveImage.empty());
    EXPECT_EQ(events().get(GameAchievements::kGatherChips), &chips);
    EXPECT_EQ(events().get(GameAchievements::kQueueComplete), nullptr) << "not configured";
}

TEST_F(AchievementsTest, LevelsFollowTheThresholdsAndNeverGoDown)
{
    struct Case {
        const char* name;
        std::uint32_t counter;
        std::uint32_t level;
    };
    // The level is the number of the highest threshold reached: 99 chips pass 10 and 50 but not
    // 100, which is level 2. AC_GATHER_PHOENIX has 0 as its middle threshold, which no counter can
    // reach, so 99 stays at level 1 and 100 goes straight to level 3.
    const std::vector<Case> cases = {{"AC_GATHER_CHIPS", 9, 0},   {"AC_GATHER_CHIPS", 10, 1},
                                     {"AC_GATHER_CHIPS", 99, 2},  {"AC_GATHER_CHIPS", 100, 3},
                                     {"AC_GATHER_PHOENIX", 10, 1}, {"AC_GATHER_PHOENIX", 99, 1},
                                     {"AC_GATHER_PHOENIX", 100, 3}};
    for (const Case& c : cases) {
        Achievement& a = record(c.name);
        // getLevel does not return less than the level already held, so the level is cleared to
        // let each case depend on its counter alone.
        a.mLevel = 0;
        a.mCounter = c.counter;
        EXPECT_EQ(a.getLevel(), c.level) << c.name << " " << c.counter;
    }
    Achievement& a = record("AC_GATHER_CHIPS");
    // The last chips case in the loop started from level 0 and got 3 from a counter of 100. That
    // level was stored by getLevel itself, which is why it is still 3 with the counter back at 0.
    a.mCounter = 0;
    EXPECT_EQ(a.getLevel(), 3u);
}

TEST_F(AchievementsTest, EventsCountAndQueueOnePopupPerRise)
{
    Achievement& chips = record("AC_GATHER_CHIPS");
    EXPECT_TRUE(chips.addProgress(150));
    EXPECT_EQ(chips.mLevel, 3u);
    ASSERT_EQ(mPopup.getQueue().size(), 1u) << "three levels at once are one pop-up";
    EXPECT_EQ(mPopup.getQueue()[0].achievement, &chips);

    // One-step: the first count is its only level.
    events().onFireHelperSummoned();
    // The first call reached the only threshold, 1. The next two raise the counter to 3 but cannot
    // raise the level, so the queue holds just two pop-ups: one for the chips and one for this
    // record.
    events().onFireHelperSummoned();
    events().onFireHelperSummoned();
    EXPECT_EQ(record("AC_SUMMON_FIRE_HELPER").mLevel, 1u);
    EXPECT_EQ(record("AC_SUMMON_FIRE_HELPER").mCounter, 3u);
    EXPECT_EQ(record("AC_SUMMON_FIRE_HELPER").mLastCounter, 3u);
    EXPECT_EQ(mPopup.getQueue().size(), 2u);

    // Per-level counters start again with every level; the level stays.
    Achievement& rush = record("AC_SUPER_MODE_ACTIVATED");
    // The thresholds are 2, 4 and 6, so a counter of 4 is level 2. After the reset the count
    // restarts at 0: adding 5 passes 2 and 4 again without a rise, and one more makes 6, which is
    // level 3.
    rush.setCounter(4);
    EXPECT_EQ(rush.mLevel, 2u);
    mStats.mData.mAchievements.resetLevelCounters();
    EXPECT_EQ(rush.mCounter, 0u);
    EXPECT_EQ(rush.mLastCounter, 4u);
    EXPECT_EQ(chips.mCounter, 150u) << "other kinds keep counting";
    const std::size_t queued = mPopup.getQueue().size();
    rush.addProgress(5);
    EXPECT_EQ(mPopup.getQueue().size(), queued) << "nothing until a threshold above level 2";
    rush.addProgress(1);
    EXPECT_EQ(rush.mLevel, 3u);
    EXPECT_EQ(mPopup.getQueue().size(), queued + 1);

    // Events without a configured record do nothing; unlocks set the profile's flag.
    events().onQueueCompleted();
    // kConfig has no record for the queue mode, so this shows the profile flag being set without
    // one. The puzzle mode does have a record, and its unlock sets the flag and raises that record
    // to level 1 as well.
    events().unlockQueueMode();
    EXPECT_TRUE(mStats.mData.mAvailableQueueMode);
    events().unlockPuzzleMode();
    EXPECT_TRUE(mStats.mData.mAvailablePuzzleMode);
    EXPECT_EQ(record("AVAILABLE_PUZZLE_MODE").mLevel, 1u);
}

TEST_F(AchievementsTest, AllGoldCountsOnlyWhenEveryRecordIsExactlyAtLevelTwo)
{
    // Levels are written directly, bypassing addProgress, so nothing is counted and no check runs
    // before the explicit calls below. The gold record is part of the list and gets level 2 too.
    for (auto& [name, a] : mStats.mData.mAchievements.mAchievementList)
        a->mLevel = 2;
    Achievement& gold = record("AC_GATHER_ALL_GOLD_AWARDS");
    record("AC_GATHER_CHIPS").mLevel = 3;
    events().checkAllGoldAwards();
    EXPECT_EQ(gold.mCounter, 0u);
    record("AC_GATHER_CHIPS").mLevel = 2;
    events().checkAllGoldAwards();
    EXPECT_EQ(gold.mCounter, 1u);
    EXPECT_EQ(gold.mLevel, 2u) << "still short of its third threshold";

    // A rise reported by any record runs the check.
    Achievement& phoenix = record("AC_GATHER_PHOENIX");
    // Starting from nothing, 10 reaches only the first threshold. Phoenix is then at level 1
    // instead of 2, so the check that follows the rise fails and the gold counter stays at 1; a
    // wrong pass would make it 2.
    phoenix.mLevel = 0;
    phoenix.mCounter = 0;
    phoenix.addProgress(10);
    EXPECT_EQ(gold.mCounter, 1u) << "phoenix rose to level 1 only";
}

TEST_F(AchievementsTest, TextsShowTheNextThresholdWithGroupedDigits)
{
    Achievement& chips = record("AC_GATHER_CHIPS");
    // A threshold in the thousands is needed to show grouping. The counter of 1234 is also past
    // the third threshold, 100, so the level is put back by hand afterwards to make 5,000 the next
    // goal. The progress text pairs the counter with that goal, while the level-up text pairs it
    // with the threshold last reached, 10, or 0 at level 0.
    chips.mThresholds[1] = 5000;
    chips.addProgress(1234);
    chips.mLevel = 1;
    EXPECT_EQ(chips.getProgressText(), u"Gather chips\n1,234/5,000");
    EXPECT_EQ(chips.getLevelUpText(), u"Gather chips\n10/5,000");
    chips.mLevel = 0;
    EXPECT_EQ(chips.getLevelUpText(), u"Gather chips\n0/10");
    chips.mLevel = 3;
    EXPECT_EQ(chips.getProgressText(), u"Gather chips");
    EXPECT_EQ(chips.getLevelUpText(), u"Gather chips");
}

TEST_F(AchievementsTest, CountersLiveInTheProfileAndUnknownNamesAreKept)
{
    record("AC_GATHER_CHIPS").addProgress(12);
    SaveGameOutputSerializer out;
    out.appendRoot();
    out.saveObject("mData.mAchievements", mStats.mData.mAchievements);
    const std::string text = out.printText();
    // The records are written in name order, not by id: the gold award has id 5 in the script and
    // still comes first.
    EXPECT_NE(text.find("\t\t<mAchievementList size=\"6\">\n\t\t\t<mAchievementList_0>\n"
                        "\t\t\t\t<first v=\"AC_GATHER_ALL_GOLD_AWARDS\" />\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<first v=\"AC_GATHER_CHIPS\" />\n\t\t\t\t<second>\n\t\t\t\t\t<mCounter v=\"12\" />\n"
                        "\t\t\t\t\t<mLevel v=\"1\" />\n\t\t\t\t\t<mLastCounter v=\"12\" />\n"),
              std::string::npos)
        << text;

    // Another profile's file, with a name this configuration lacks.
    std::string edited = text;
    // The replacement has the same 17 characters as the name it overwrites. The edit is made on
    // the plain text and the container is encoded afterwards, so the file loads without an error.
    edited.replace(edited.find("AC_GATHER_PHOENIX"), 17, "AC_RETIRED_AWARD1");
    SaveGameInputSerializer in;
    ASSERT_EQ(in.loadFromBytes(encodeSaveGameContainer(edited), "profile"), 0);
    // A value that differs from the saved 12 makes sure the count checked below comes from the
    // file and not from what was left in memory.
    record("AC_GATHER_CHIPS").mCounter = 99;
    mStats.mData.mAchievements.reset();
    in.loadObject("mData.mAchievements", mStats.mData.mAchievements);
    EXPECT_EQ(record("AC_GATHER_CHIPS").mCounter, 12u);
    Achievement* retired = mStats.mData.mAchievements.find("AC_RETIRED_AWARD1");
    ASSERT_NE(retired, nullptr);
    EXPECT_EQ(retired->mThresholds[0], 0u);
    retired->addProgress(1000);
    EXPECT_EQ(retired->mLevel, 0u) << "a record without thresholds never reaches a level";
    EXPECT_EQ(mStats.mData.mAchievements.mAchievementList.size(), 7u) << "kept and saved again";
}

// Configuration errors are fatal, each with its own line.
TEST(AchievementsConfig, BrokenScriptsAreFatalWhereTheyBreak)
{
    // The line is the one the fatal report must name inside the achievements loader's own source
    // file. Adding or removing lines there above these checks shifts the numbers, and this table
    // has to follow.
    struct Case {
        const char* script;
        int line;
    };
    const std::vector<Case> cases = {
        {nullptr, 173},
        {"Other = {}", 174},
        {"Achievements = { 5 }", 181},
        {"Achievements = { { name = 'A', title = 'T' } }", 183},
        {"Achievements = { { id = 1, title = 'T' } }", 184},
        {"Achievements = { { id = 1, name = 'A' } }", 189},
        {"Achievements = { { id = 1, name = 'A', title = 'T', achievementType = 1 } }", 218},
    };
    for (const Case& c : cases) {
        // Each case gets its own captures and data root, so neither a script nor a report from one
        // case can reach the next. That is also why this test does not use the fixture, whose
        // setup installs a valid script.
        VX::test::ScopedLogCapture log;
        VX::test::ScopedFatalCapture fatal;
        game_test::GameDataRoot data;
        if (c.script)
            data.add("achievements_lua", c.script);
        data.start();
        Achievements list;
        try {
            list.loadConfig();
            ADD_FAILURE() << "no fatal error for line " << c.line;
        } catch (const VX::test::FatalError& error) {
            EXPECT_NE(error.report.find("File:\n  src/game/achievements/achievements\n\nLine:\n  " +
                                        std::to_string(c.line)),
                      std::string::npos)
                << error.report;
        }
    }
}

} // namespace
