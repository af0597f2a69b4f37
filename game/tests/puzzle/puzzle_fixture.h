#pragma once
// The puzzle mode's state on the shipped content, without a window: the game's application, a
// profile in a private user folder, the state manager, and the puzzle state loaded with a new
// player's progress. Fails on any "ERROR" or "WARNING" line the game logs
// (game_test::expectNoComplaints). A fixture that draws opens its off-screen device in beforeLoad,
// so that the state loads onto it.

#include "animationeditor/scene_node.h"
#include "application/game_state_manager.h"
#include "core/job_manager.h"
#include "core_capture.h"
#include "game/game_modes/puzzle/puzzle_game_mode_state.h"
#include "game/game_modes/puzzle/puzzle_level_selection_menu.h"
#include "game/game_modes/puzzle/puzzle_properties.h"
#include "game/profiles_system/game_properties.h"
#include "game/states/shadow_effect.h"
#include "support/quiet_log.h"
#include "support/scoped_user_folder.h"
#include "support/shipped_game.h"
#include "support/ui_clicks.h"
#include "ui/ui_button.h"
#include "ui/ui_manager.h"
#include "ui/ui_scene_node.h"
#include "ui/ui_scroll_area.h"
#include "ui/ui_widget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace puzzle_test {

class PuzzleState : public game_test::ShippedGameTest, protected game_test::UiClicks
{
protected:
    void SetUp() override
    {
        ShippedGameTest::SetUp();
        if (IsSkipped())
            return;
        beforeLoad();
        if (HasFatalFailure())
            return;
        mProperties = std::make_unique<GameProperties>();
        // As the game does: the achievements (and the unlocks they count) exist before the load.
        mProperties->createAchievements();
        mProperties->load(false);
        mStates = std::make_unique<GameStateManager>();
        mState = std::make_unique<PuzzleGameModeState>();
        // A new player's progress: stage 1 open, levels 1-7 of each stage open.
        mState->getProperties().resetProgress();
        mState->load();
        mMenu = mState->getMenu();
        ASSERT_NE(mMenu, nullptr);
    }
    void TearDown() override
    {
        if (auto* jobs = VX::JobManager::getSingletonPtr())
            jobs->destroyAllJobs();
        mState.reset();
        mStates.reset();
        mProperties.reset();
        ShippedGameTest::TearDown();
        // The content names every node and text the menu looks for; a line a test expects (and
        // checks itself) is no complaint.
        game_test::expectNoComplaints(mLog.lines(), mExpectedLines);
    }

    virtual void beforeLoad() {}

    PuzzleProperties& stages() { return mState->getProperties(); }
    AE::ISceneNode* bar(const std::string& path) const
    {
        auto* window = static_cast<VX::UISceneNode*>(mMenu->getStagesWindow());
        return window->getSceneNode()->findByPath(path.c_str());
    }
    AE::ISceneNode* tile(int stage, const std::string& path) const
    {
        return mMenu->getStagePanelScenes()[std::size_t(stage)]->findByPath(path.c_str());
    }
    VX::UIWidget* levelButton(int stage, int level) const
    {
        return mMenu->getStagePanel(stage)->findChild("button_level" + std::to_string(level))->findChild("btn");
    }
    // The player clicks a button of the stage bar.
    void clickBar(const char* name) { click(mMenu->getStagesWindow(), name); }
    void scrollSettles()
    {
        for (int i = 0; i < 60; ++i)
            mMenu->getScrollArea()->update(0.05f);
    }

    VX::test::ScopedLogCapture mLog;
    std::vector<std::string> mExpectedLines;
    game_test::ScopedUserFolder mFolder;
    std::unique_ptr<GameProperties> mProperties;
    std::unique_ptr<GameStateManager> mStates;
    std::unique_ptr<PuzzleGameModeState> mState;
    PuzzleLevelSelectionMenu* mMenu = nullptr;
};

} // namespace puzzle_test
