// A level the field refuses (it could be won before its first move) never starts in the quest: the
// player is back on the book's page with the notice, and neither the level's completion, its
// result nor a saved game of it is written.
#include "quest_mode_fixture.h"

#include "core/file_system.h"
#include "game/windows/message_wnd.h"
#include "support/broken_levels.h"
#include "ui/ui_widget.h"

#include <string>

namespace {

using QS = QuestGameModeState;

class QuestRefusedLevel : public quest_test::QuestMode
{
};

TEST_F(QuestRefusedLevel, GoesBackToTheBookWithTheNoticeAndRecordsNothing)
{
    const std::string file = "boss_no_hits.xml";
    const std::string line = game_test::expectedLine(file);
    ASSERT_FALSE(line.empty());
    auto* reader = new game_test::BrokenLevelReader;
    reader->mFile = game_test::kBrokenLevels + file;
    VX::FileSystem::getSingleton()->addReader(reader);
    VX::FileSystem::getSingleton()->mapFile("default", "level_quest_1_2_xml", game_test::BrokenLevelReader::kPath);
    mExpectedLines.push_back("level_quest_1_2_xml");

    ASSERT_NO_FATAL_FAILURE(enterAt(0, 1));
    ASSERT_TRUE(runUntil([&] { return state() == QS::kBook && !mState->isShadeRunning(); }, 10.0f))
        << "state " << state();
    // Longer than a won level takes to show its result.
    run(10.0f);
    EXPECT_EQ(state(), QS::kBook) << "back on the book's page";
    MessageWnd* notice = mState->getNotice();
    EXPECT_TRUE(notice && notice->getWidget()->mShown) << "the player is told";
    const QuestLevel& level = *quest().getLevel(0, 1);
    EXPECT_FALSE(level.mCompleted);
    EXPECT_EQ(level.mStats.mBestPointsCount, 0);
    EXPECT_FALSE(mState->hasSavedProgress(0, 1));
    EXPECT_TRUE(mLog.contains(line, "ERROR"));
    if (notice)
        notice->hideMessageWnd();
}

} // namespace
