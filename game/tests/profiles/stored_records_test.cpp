// The records of a player's progress that the game stores (the puzzle's and the quest's progress in
// a profile, the achievements, the puzzle's best results) against a file the game wrote: players'
// files keep reading back as they did, and the same values are written again byte for byte.
#include "game/achievements/achievements.h"
#include "game/game_modes/puzzle/puzzle_levels_stats.h"
#include "game/profile_info/game_modes_profile_info_manager.h"
#include "game/profile_info/puzzle_profile_info.h"
#include "game/profile_info/quest_profile_info.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include "support/scoped_user_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <tuple>

namespace {

// One set of known values, built by the Records constructor, is checked in both directions against
// the stored files in this folder. Writing sends the values through the output serializer and
// compares the text form and the saved file with the stored ones. Reading loads the stored file
// into a second Records whose values were wiped first, then compares it member by member with an
// untouched one. Puzzle and quest progress pass through small holder objects that the profile
// records call, so a change to the constructor's values also changes what the stored files must
// contain.
const std::string kGoldenDir = VX_TEST_DATA_DIR "/save_game/";

// Binary mode keeps the bytes free of line-ending translation. A file that cannot be opened gives
// an empty string, so the failure shows up in the caller's comparison.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Plays the running puzzle mode for the profile record: saving takes a copy of live, and loading
// replaces live as a whole. The tests can therefore fill and inspect live directly without
// starting the mode.
struct PuzzleState : PuzzleProgressHolder {
    std::vector<PuzzleStageDef> live;
    void getPuzzleProgress(std::vector<PuzzleStageDef>& stages) override { stages = live; }
    void setPuzzleProgress(const std::vector<PuzzleStageDef>& stages) override { live = stages; }
    void resetPuzzleProgress() override {}
};

struct QuestState : QuestProgressHolder {
    QuestPropertiesDef live;
    void getQuestProgress(QuestPropertiesDef& progress) override { progress = live; }
    void setQuestProgress(const QuestPropertiesDef& progress) override { live = progress; }
    void resetQuestProgress() override {}
};

// Every stored member holds a value of its own, so a member swapped, dropped or read as another
// shows in the bytes or in the values read back.
struct Records {
    // The two holders are declared before modes because modes is given their addresses.
    // Destruction runs in reverse, so the holders outlive it, and a Records object must stay where
    // it was built while modes is in use.
    PuzzleState puzzle;
    QuestState quest;
    GameModesProfileInfoManager modes;
    Achievements achievements;
    PuzzleLevelsStatsDef best;

    Records()
    {
        puzzle.live.resize(2);
        for (std::size_t s = 0; s < 2; ++s) {
            PuzzleStageDef& stage = puzzle.live[s];
            stage.mCompleted = std::int32_t(s == 0);
            stage.mAvailable = 1;
            stage.mLevels.resize(2);
            for (std::size_t l = 0; l < 2; ++l) {
                PuzzleLevelDef& level = stage.mLevels[l];
                // Numbers the levels 0 to 3 across both stages, for example stage 1, level 0 gives
                // 2, so that a level stored in the wrong place is noticed.
                const std::int32_t n = std::int32_t(s * 2 + l);
                level.mComplete = n % 2;
                level.mAvailable = n < 3;
                level.mHintWasShown = n == 1;
                level.mLevelStats.mStarsCount = n;
                level.mLevelStats.mPointsCount = 1000 + n;
                level.mLevelStats.mTimeCount = 12.5f + float(n);
                level.mLevelStats.mStepsCount = 20 - n;
                // Gives 3, 2, 1, 3 for levels 0 to 3, running against mStarsCount so that swapping
                // the two shows.
                level.mLevelStats.mBestStarsCount = 3 - n % 3;
                level.mLevelStats.mBestPointsCount = 2000 + n;
            }
        }
        quest.live.mLastEpisode = 1;
        quest.live.mLastLevel = 2;
        quest.live.mQuestEpisodeDef.resize(2);
        for (std::size_t e = 0; e < 2; ++e) {
            QuestEpisodeDef& episode = quest.live.mQuestEpisodeDef[e];
            episode.mEpisodeCompleted = e == 0;
            episode.mEpisodeEnabled = true;
            episode.mEpisodeMoviePlayed = e == 1;
            // Episode 0 gets one scene and episode 1 gets two, so the stored scene counts differ
            // as well.
            episode.mQuestSceneDef.resize(e + 1);
            for (QuestSceneDef& scene : episode.mQuestSceneDef) {
                scene.mQuestLevelDef.resize(3);
                // Level 0 is enabled and completed, level 1 is enabled with its hint shown, and
                // level 2 keeps its defaults, which gives three different flag patterns in each
                // scene.
                scene.mQuestLevelDef[0].mLevelEnabled = scene.mQuestLevelDef[0].mLevelCompleted = true;
                scene.mQuestLevelDef[1].mLevelEnabled = scene.mQuestLevelDef[1].mHintWasShown = true;
            }
        }
        // The casts are unchecked, so each name must find a record of exactly that type. Without a
        // holder the record would have no link to the live values above.
        static_cast<PuzzleProfileInfo*>(modes.find("PuzzleProfileInfo"))->setProgressHolder(&puzzle);
        static_cast<QuestProfileInfo*>(modes.find("QuestProfileInfo"))->setProgressHolder(&quest);

        for (const auto& [name, counter, level, last] :
             {std::tuple{"AC_GATHER_CHIPS", 1500u, 1u, 1700u}, std::tuple{"AC_PUZZLE_COMPLETE", 1u, 1u, 1u}}) {
            auto record = std::make_unique<Achievement>();
            record->mCounter = counter;
            record->mLevel = level;
            record->mLastCounter = last;
            achievements.mAchievementList.emplace(name, std::move(record));
        }

        best.mLevelStatsDef.resize(2);
        best.mLevelStatsDef[0].mBestPointsCount = 4321;
        best.mLevelStatsDef[0].mBestProfileName = u"Ann";
        best.mLevelStatsDef[1].mQuestLevelId = 1;
        best.mLevelStatsDef[1].mBestPointsCount = 99;
        // The second letter is the single UTF-16 unit 246, outside ASCII, so the name also tests
        // how such characters are stored.
        best.mLevelStatsDef[1].mBestProfileName = u"J\u00f6rg";
    }

    // Written as the game writes a file: the document under "root", one element a record.
    void write(SaveGameOutputSerializer& out)
    {
        out.appendRoot();
        out.saveObject("mData.mGameModesInfoManager", modes);
        out.saveObject("mData.mAchievements", achievements);
        out.saveObject("puzzleLevelsStatsDef", best);
    }
    // Uses the same element names as write; the two must change together, or a record is looked up
    // under a name that was not written.
    void read(SaveGameInputSerializer& in)
    {
        in.loadObject("mData.mGameModesInfoManager", modes);
        in.loadObject("mData.mAchievements", achievements);
        in.loadObject("puzzleLevelsStatsDef", best);
    }
};

class StoredRecords : public ::testing::Test {
protected:
    game_test::ScopedUserFolder mFolder;
};

TEST_F(StoredRecords, TheSameValuesWriteTheGameWrittenFileByteForByte)
{
    Records records;
    SaveGameOutputSerializer out;
    records.write(out);
    // The readable text is compared as well as the saved bytes, so a difference in content can be
    // told from one in the file form.
    EXPECT_EQ(out.printText(), readFile(kGoldenDir + "stored_records.xml"));
    ASSERT_EQ(out.save("stored_records.dat"), 0);
    EXPECT_EQ(mFolder.readBytes("stored_records.dat"), readFile(kGoldenDir + "stored_records.dat"));
}

TEST_F(StoredRecords, AGameWrittenFileReadsBackEveryValue)
{
    // The serializer loads by bare file name from the user folder, so the stored file is copied
    // there first.
    mFolder.writeBytes("stored_records.dat", readFile(kGoldenDir + "stored_records.dat"));
    SaveGameInputSerializer in;
    ASSERT_EQ(in.load("stored_records.dat"), 0);

    // Blank records of the same shape, as a new start has them.
    const Records expected;
    // Built by the full constructor so that the holders are connected and the achievements exist;
    // the values are then cleared, so whatever matches expected afterwards must have come from the
    // file.
    Records read;
    for (PuzzleStageDef& stage : read.puzzle.live) {
        stage = PuzzleStageDef{};
        stage.mLevels.resize(2);
    }
    for (QuestEpisodeDef& episode : read.quest.live.mQuestEpisodeDef) {
        // Assigning a blank episode also discards its scenes, so their number, 1 or 2, is kept
        // first and restored afterwards.
        const std::size_t scenes = episode.mQuestSceneDef.size();
        episode = QuestEpisodeDef{};
        episode.mQuestSceneDef.resize(scenes);
        for (QuestSceneDef& scene : episode.mQuestSceneDef)
            scene.mQuestLevelDef.resize(3);
    }
    read.quest.live.mLastEpisode = read.quest.live.mLastLevel = 0;
    // The entries stay in the list and just their numbers are zeroed, so the load has records to
    // fill.
    for (auto& [name, record] : read.achievements.mAchievementList)
        record->mCounter = record->mLevel = record->mLastCounter = 0;
    // Unlike the progress above, this list is left empty: the load itself must create both
    // entries, which the size check further down confirms.
    read.best.mLevelStatsDef.clear();

    // The load reports a missing element on standard output, so an empty capture means that every
    // requested name was found.
    testing::internal::CaptureStdout();
    read.read(in);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "every element is there";

    for (std::size_t s = 0; s < 2; ++s) {
        const PuzzleStageDef& got = read.puzzle.live[s];
        const PuzzleStageDef& want = expected.puzzle.live[s];
        EXPECT_EQ(got.mCompleted, want.mCompleted) << s;
        EXPECT_EQ(got.mAvailable, want.mAvailable) << s;
        for (std::size_t l = 0; l < 2; ++l) {
            const PuzzleLevelDef& a = got.mLevels[l];
            const PuzzleLevelDef& b = want.mLevels[l];
            EXPECT_EQ(a.mComplete, b.mComplete) << s << "." << l;
            EXPECT_EQ(a.mAvailable, b.mAvailable) << s << "." << l;
            EXPECT_EQ(a.mHintWasShown, b.mHintWasShown) << s << "." << l;
            EXPECT_EQ(a.mLevelStats.mStarsCount, b.mLevelStats.mStarsCount) << s << "." << l;
            EXPECT_EQ(a.mLevelStats.mPointsCount, b.mLevelStats.mPointsCount) << s << "." << l;
            EXPECT_EQ(a.mLevelStats.mTimeCount, b.mLevelStats.mTimeCount) << s << "." << l;
            EXPECT_EQ(a.mLevelStats.mStepsCount, b.mLevelStats.mStepsCount) << s << "." << l;
            EXPECT_EQ(a.mLevelStats.mBestStarsCount, b.mLevelStats.mBestStarsCount) << s << "." << l;
            EXPECT_EQ(a.mLevelStats.mBestPointsCount, b.mLevelStats.mBestPointsCount) << s << "." << l;
        }
    }

    EXPECT_EQ(read.quest.live.mLastEpisode, 1);
    EXPECT_EQ(read.quest.live.mLastLevel, 2);
    for (std::size_t e = 0; e < 2; ++e) {
        const QuestEpisodeDef& got = read.quest.live.mQuestEpisodeDef[e];
        const QuestEpisodeDef& want = expected.quest.live.mQuestEpisodeDef[e];
        EXPECT_EQ(got.mEpisodeCompleted, want.mEpisodeCompleted) << e;
        EXPECT_EQ(got.mEpisodeEnabled, want.mEpisodeEnabled) << e;
        EXPECT_EQ(got.mEpisodeMoviePlayed, want.mEpisodeMoviePlayed) << e;
        // Stops here on a size mismatch, because the loops below index both scene lists with the
        // same positions.
        ASSERT_EQ(got.mQuestSceneDef.size(), want.mQuestSceneDef.size()) << e;
        for (std::size_t s = 0; s < got.mQuestSceneDef.size(); ++s)
            for (std::size_t l = 0; l < 3; ++l) {
                const QuestLevelDef& a = got.mQuestSceneDef[s].mQuestLevelDef[l];
                const QuestLevelDef& b = want.mQuestSceneDef[s].mQuestLevelDef[l];
                EXPECT_EQ(a.mLevelEnabled, b.mLevelEnabled) << e << "." << s << "." << l;
                EXPECT_EQ(a.mLevelCompleted, b.mLevelCompleted) << e << "." << s << "." << l;
                EXPECT_EQ(a.mHintWasShown, b.mHintWasShown) << e << "." << s << "." << l;
            }
    }

    for (const char* name : {"AC_GATHER_CHIPS", "AC_PUZZLE_COMPLETE"}) {
        const Achievement* got = read.achievements.find(name);
        const Achievement* want = expected.achievements.find(name);
        ASSERT_NE(got, nullptr) << name;
        EXPECT_EQ(got->mCounter, want->mCounter) << name;
        EXPECT_EQ(got->mLevel, want->mLevel) << name;
        EXPECT_EQ(got->mLastCounter, want->mLastCounter) << name;
    }

    ASSERT_EQ(read.best.mLevelStatsDef.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const PuzzleLevelsStatsDef::LevelStatsDef& got = read.best.mLevelStatsDef[i];
        const PuzzleLevelsStatsDef::LevelStatsDef& want = expected.best.mLevelStatsDef[i];
        // The constructor does not set mStageId, so this expects the default to survive being
        // stored and loaded.
        EXPECT_EQ(got.mStageId, want.mStageId) << i;
        EXPECT_EQ(got.mQuestLevelId, want.mQuestLevelId) << i;
        EXPECT_EQ(got.mBestPointsCount, want.mBestPointsCount) << i;
        EXPECT_EQ(got.mBestProfileName, want.mBestProfileName) << i;
    }
}

} // namespace
