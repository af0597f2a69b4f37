#pragma once
// The main menu on the shipped content, without a window: the game's application, a profile list
// in a private user folder and the state manager, and the menu opened as the game opens it.
#include "application/game_state_manager.h"
#include "core/job_manager.h"
#include "core/timer_manager.h"
#include "game/main_menu/main_menu.h"
#include "game/profiles_system/game_properties.h"
#include "support/scoped_user_folder.h"
#include "support/shipped_game.h"
#include "support/ui_clicks.h"
#include "ui/ui_button.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

namespace menu_test {

class MenuFixture : public game_test::ShippedGameTest, protected game_test::UiClicks
{
protected:
    void SetUp() override
    {
        ShippedGameTest::SetUp();
        if (IsSkipped())
            return;
        mProperties = std::make_unique<GameProperties>();
        mProperties->load(false);
        mStates = std::make_unique<GameStateManager>();
        mMenu = static_cast<MainMenu*>(mStates->getState("MainMenu"));
        ASSERT_NE(mMenu, nullptr);
    }
    void TearDown() override
    {
        VX::JobManager::getSingleton()->destroyAllJobs();
        mStates.reset();
        mProperties.reset();
        mGame.reset();
    }

    // Switches to the menu as the game does (its load runs on the switch job), however long the
    // job waits for a core; a switch to the menu it already runs reloads it.
    void openMenu()
    {
        mStates->setState("MainMenu");
        while (mStates->getPhase() != GameStateManager::kRunning || mStates->isSwitching() ||
               mStates->getCurrentState() != mMenu) {
            mStates->update(0.05f);
            std::this_thread::yield();
        }
    }

    static bool shown(VX::UIWidget* widget) { return widget->getStateName() != "onHide"; }

    // The UI's frames as the game runs them (VX::UIManager::update), `count` of `dt` seconds: the
    // pages' markers and the windows' states move on.
    static void uiFrames(int count, float dt = 0.05f)
    {
        VX::TimerManager::getSingleton()->setFrameTime(dt);
        for (int i = 0; i < count; ++i)
            VX::UIManager::getSingleton()->update();
    }

    game_test::ScopedUserFolder mFolder;
    std::unique_ptr<GameProperties> mProperties;
    std::unique_ptr<GameStateManager> mStates;
    MainMenu* mMenu = nullptr;
};

} // namespace menu_test
