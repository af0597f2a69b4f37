// Broken levels of ours that would be won before their first move or never: each is refused with
// one ERROR naming it, the level checker exits non-zero on it, and the puzzle mode asked to play it
// goes back to its menu with the notice, recording nothing.
#include "puzzle_fixture.h"

#include "core/job_manager.h"
#include "core/file_system.h"
#include "game/game_modes/basic_gamefield_extension/hint_window.h"
#include "game/game_modes/puzzle/puzzle_game_mode_state.h"
#include "game/game_modes/puzzle/puzzle_gamefield_extension.h"
#include "game/game_modes/puzzle/puzzle_properties.h"
#include "game/windows/message_wnd.h"
#include "support/broken_levels.h"
#include "support/shipped_media.h"

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

using game_test::BrokenLevelReader;
using game_test::expectedLine;
const std::string& kBroken = game_test::kBrokenLevels;

constexpr float kFrame = 1.0f / 60.0f;

// One per way a level cannot be played: nothing to reach, or no way to reach it.
const char* const kRefusedLevels[] = {
    "boss_no_hits.xml",       "crystal_no_hits.xml",    "crystal_zone_empty.xml",
    "darkness_no_hidden.xml", "water_no_channels.xml",  "walked_no_path.xml",
    "zone_no_cells.xml",      "blocks_no_cells.xml",    "bolt_no_hints.xml",
    "pick_no_zone.xml",       "small_hidden_no_cells.xml", "road_empty.xml",
    "road_no_finish.xml",     "flurn_bank_no_tufts.xml", "endless_fireflies_no_move_limit.xml",
    "unknown_type.xml",
};

class RefusedLevels : public puzzle_test::PuzzleState
{
protected:
    // A frame in which the player closes the level's hint, should a level start and show it.
    void frame()
    {
        HintWindow& hints = *mState->getExtension()->mHintWindow;
        if (VX::UIWidget* hint = hints.getSmallWindow(); hint && hint->mShown) {
            if (!hints.isSmallWindowClosing())
                hints.closeSmallHelpWndBtnPressed();
            hint->update(kFrame);
        }
        mState->update(kFrame);
        mStates->getTaskManager()->update(kFrame);
    }
};

TEST_F(RefusedLevels, EachIsOneErrorAFailedCheckAndNoWinInThePuzzleMode)
{
    auto* reader = new BrokenLevelReader;
    VX::FileSystem::getSingleton()->addReader(reader);
    VX::FileSystem::getSingleton()->mapFile("default", "level_puzzle_1_1_xml", BrokenLevelReader::kPath);
    mExpectedLines.push_back("level_puzzle_1_1_xml");
    // The menu plays the main theme again, which only the main menu (not here) loads.
    mExpectedLines.push_back("SoundManager::createSound Bad sound resource ptr");
    for (const char* file : kRefusedLevels) {
        SCOPED_TRACE(file);
        const std::string line = expectedLine(file);
        ASSERT_FALSE(line.empty());

        // The checker prints the line and fails.
        const std::string command = std::string(VX_BINARY_DIR "/bin/level_check --media ") +
                                    game_test::kShippedMedia + " " + kBroken + file + " 2>&1";
        FILE* check = popen(command.c_str(), "r");
        ASSERT_NE(check, nullptr);
        std::string printed;
        char buffer[512];
        while (std::fgets(buffer, sizeof(buffer), check))
            printed += buffer;
        const int status = pclose(check);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << printed;
        EXPECT_NE(printed.find("ERROR: " + kBroken + file + ": " + line.substr(0, line.find(';'))), std::string::npos)
            << printed;

        // The player picks it in the menu.
        const std::size_t before = mLog.lines().size();
        reader->mFile = kBroken + file;
        mMenu->btnStagePressed(0);
        mMenu->btnPlayLevelPressed(1);
        for (int i = 0; i < 600 && mState->getMode() == PuzzleGameModeState::kMenu; ++i)
            frame();
        // The level job ends on its own; waiting for it keeps the frames below in order.
        VX::JobManager::getSingleton()->destroyAllJobs();
        for (int i = 0; i < 600 && (mState->getMode() != PuzzleGameModeState::kMenu || mState->isShadeRunning()); ++i)
            frame();
        // Longer than a won level takes to record its result.
        for (int i = 0; i < 600; ++i)
            frame();
        EXPECT_EQ(mState->getMode(), PuzzleGameModeState::kMenu) << "back on the level's page";
        MessageWnd* notice = mState->getNotice();
        EXPECT_TRUE(notice && notice->getWidget()->mShown) << "the player is told";
        EXPECT_FALSE(mState->mLevelResultRecorded);
        const PuzzleProperties::Level* record = stages().findLevel(0, 0);
        ASSERT_NE(record, nullptr);
        EXPECT_FALSE(record->complete);
        EXPECT_EQ(record->stats.mBestPointsCount, 0);

        std::vector<std::string> errors;
        const std::vector<std::string> lines = mLog.lines();
        for (std::size_t i = before; i < lines.size(); ++i)
            if (lines[i].rfind("ERROR", 0) == 0 && lines[i].find("Sound can not be queued") == std::string::npos)
                errors.push_back(lines[i]);
        EXPECT_EQ(errors.size(), 1u) << "one ERROR says why: " << ::testing::PrintToString(errors);
        EXPECT_TRUE(mLog.contains(line, "ERROR"));
        if (notice)
            notice->hideMessageWnd();
    }
}

} // namespace
