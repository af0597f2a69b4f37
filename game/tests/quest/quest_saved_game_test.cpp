// The quest's saved game on the shipped content: written only in the field and action parts,
// restored when the player continues that same level (another level starts afresh), a field part
// whose result is already due restored as the action part, and gone once the level is completed.
#include "quest_mode_fixture.h"

#include "game/game_elements/core/chip_counter_trigger.h"
#include "game/game_elements/goals/rising_flurn_game_element.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

using quest_test::QuestMode;
using QS = QuestGameModeState;

struct SavedState
{
    virtual ~SavedState() = default;
    virtual int save(SaveGameOutputSerializer&) { return 1; }
    virtual int load(SaveGameInputSerializer& in) { return in.loadInt("mQuestState", state); }
    std::int32_t state = -1;
};

class QuestSavedGame : public QuestMode
{
protected:
    // The book's choice: that level, continuing its saved game or not.
    void choose(int level, bool continueSaved)
    {
        mState->mCurrentLevel = level;
        mState->mContinueSavedGame = continueSaved;
        mState->startSelectedLevel();
        settle();
    }
    // The state written into the progress file.
    int savedState() const
    {
        SaveGameInputSerializer archive;
        EXPECT_EQ(archive.load(QS::progressFileName()), 0);
        SavedState reader;
        archive.loadObject("progressSerializationWrapper", reader);
        return reader.state;
    }
};

TEST_F(QuestSavedGame, ContinuingRestoresTheSavedFieldOnlyForItsOwnLevel)
{
    ASSERT_NO_FATAL_FAILURE(enterAt(0, 1));
    ASSERT_NO_FATAL_FAILURE(fieldRuns());
    ASSERT_NO_FATAL_FAILURE(winField());
    run(1.0f);
    const std::uint32_t points = field().mGamePoints;
    ASSERT_GT(points, 0u);
    ASSERT_EQ(mState->saveProgress(), 0);
    EXPECT_EQ(savedState(), QS::kGamefield);
    EXPECT_TRUE(mState->hasSavedProgress(0, 1));
    EXPECT_FALSE(mState->hasSavedProgress(0, 0));
    EXPECT_FALSE(mState->hasSavedProgress(1, 1));

    // Another level with "continue": the file is not this level's, the level starts afresh.
    choose(0, true);
    ASSERT_EQ(state(), QS::kGamefield);
    EXPECT_EQ(field().mGamePoints, 0u);
    EXPECT_FALSE(extension().mFinishLevelAnimationStarted);

    // The same level without "continue" starts afresh too.
    choose(1, false);
    EXPECT_EQ(field().mGamePoints, 0u);

    // Continued: the points and the finish sequence go on where they were.
    choose(1, true);
    ASSERT_EQ(state(), QS::kGamefield);
    EXPECT_FALSE(mState->mContinueSavedGame);
    EXPECT_EQ(field().mGamePoints, points);
    EXPECT_TRUE(extension().mFinishLevelAnimationStarted);
    EXPECT_NEAR(extension().mAfterFinishLevelTime, 1.0f, 0.05f);
    EXPECT_LE(mState->getGamefieldAppearDelay(), 0.0f) << "the restored field starts at once";
    EXPECT_FALSE(extension().mGamefieldHidden);
    // Its level script set a finish delay of 3 s: the result follows 2 s later.
    run(1.9f);
    EXPECT_FALSE(mState->isStatsShown());
    ASSERT_NO_FATAL_FAILURE(continueFromStats());
}

TEST_F(QuestSavedGame, AFieldWhoseResultIsDueIsSavedAsTheActionPartAndCompletingDeletesIt)
{
    ASSERT_NO_FATAL_FAILURE(enterAt(0, 0));
    ASSERT_NO_FATAL_FAILURE(fieldRuns());
    EXPECT_FALSE(mFolder.exists(QS::progressFileName()));
    ASSERT_NO_FATAL_FAILURE(winField());
    run(4.0f);
    ASSERT_EQ(state(), QS::kGamefield) << "the moves left fly into points for 7 s";
    ASSERT_EQ(mState->saveProgress(), 0);
    EXPECT_EQ(savedState(), QS::kGamefield) << "4 s in";
    // Kept in the field past the delay (a menu over the result): written as the action part.
    extension().mAfterFinishLevelTime = 8.0f;
    ASSERT_EQ(mState->saveProgress(), 0);
    EXPECT_EQ(savedState(), QS::kAction) << "8 s in";

    choose(0, true);
    ASSERT_EQ(state(), QS::kAction);
    EXPECT_EQ(action().getCurrentLevel(), quest().getLevel(0, 0));
    EXPECT_TRUE(mState->findTrigger(1)->isActive());

    click(1000.0f, 250.0f);
    ASSERT_TRUE(runUntil([&] { return mState->mCurrentLevel == 1; }, 5.0f));
    EXPECT_TRUE(quest().getLevel(0, 0)->mCompleted);
    EXPECT_FALSE(mFolder.exists(QS::progressFileName())) << "completing the level deletes its saved game";
}

TEST_F(QuestSavedGame, NothingIsWrittenOutsideTheFieldAndActionParts)
{
    mState->load();
    ASSERT_EQ(state(), QS::kWaitMovie);
    EXPECT_NE(mState->saveProgress(), 0);
    EXPECT_FALSE(mFolder.exists(QS::progressFileName()));
}

} // namespace

namespace {

TEST_F(QuestSavedGame, BackToTheBookSavesTheLevelAndItsContinueRestoresIt)
{
    ASSERT_NO_FATAL_FAILURE(enterAt(0, 1));
    ASSERT_NO_FATAL_FAILURE(fieldRuns());
    run(1.0f);
    const std::uint32_t points = field().mGamePoints;
    mState->backToBook();
    EXPECT_TRUE(mState->hasSavedProgress(0, 1)) << "written as the player leaves";
    ASSERT_TRUE(runUntil([&] { return state() == QS::kBook; }, 5.0f)) << "once the shade has covered";
    settle();
    ASSERT_EQ(state(), QS::kBook);

    mState->startBookLevel(0, 1, true);
    settle();
    ASSERT_EQ(state(), QS::kGamefield);
    EXPECT_EQ(field().mGamePoints, points);
}

// The fifth level of the second episode (a rising flurn) saved three moves in by the code from
// before the flurn kept its counts: the file "save_game/quest_level_2_5_before.dat" was written by
// this test with VX_WRITE_SAVE_FIXTURES set. Continued, it loads quietly, its points come back, the
// flurn counts again from nothing (the old save holds no count) and the level plays on.
TEST_F(QuestSavedGame, ASaveWrittenBeforeTheFlurnKeptItsCountsStillContinues)
{
    const std::string fixture = VX_TEST_DATA_DIR "/save_game/quest_level_2_5_before.dat";
    constexpr std::uint32_t kSavedPoints = 120;
    ASSERT_NO_FATAL_FAILURE(enterAt(1, 4));
    ASSERT_NO_FATAL_FAILURE(fieldRuns());
    auto move = [&] {
        ASSERT_NO_FATAL_FAILURE(hintSwap());
        run(4.0f);
    };
    if (std::getenv("VX_WRITE_SAVE_FIXTURES")) {
        for (int i = 0; i < 3; ++i)
            ASSERT_NO_FATAL_FAILURE(move());
        ASSERT_EQ(mState->saveProgress(), 0);
        std::ofstream(fixture, std::ios::binary) << mFolder.readBytes(QS::progressFileName());
        GTEST_SKIP() << "written with " << field().mGamePoints << " points";
    }
    std::ifstream in(fixture, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty()) << fixture;
    mFolder.writeBytes(QS::progressFileName(), bytes);

    choose(4, true);
    ASSERT_EQ(state(), QS::kGamefield);
    EXPECT_EQ(field().mGamePoints, kSavedPoints);
    auto* flurn = levelElements(&field())->find<RisingFlurnGameElement>();
    ASSERT_NE(flurn, nullptr);
    EXPECT_TRUE(flurn->mActive);
    EXPECT_EQ(flurn->mChipCounterTrigger->mTotalCount, 0) << "the old save holds no count";
    ASSERT_NO_FATAL_FAILURE(move());
    EXPECT_EQ(state(), QS::kGamefield);
    EXPECT_GT(field().mGamePoints, kSavedPoints) << "the level plays on";
}

} // namespace
