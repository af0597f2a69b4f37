// The main menu on the shipped content, without a window: its pages, its mode buttons from the
// current profile, the modes its buttons start, its questions and its report of broken profiles.
#include "game/main_menu/main_menu.h"

#include "application/game_state.h"
#include "core/lex_binded_function_manager.h"
#include "game/main_menu/message_wnd.h"
#include "game/main_menu/options_window.h"
#include "game/profiles_system/game_properties.h"
#include "text/text_manager.h"
#include "ui/ui_label.h"
#include "ui/ui_manager.h"
#include "ui/ui_progress_bar.h"
#include "ui/ui_widget.h"

#include "menu_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MainMenuTest : public menu_test::MenuFixture
{
protected:
    void clickMode(const std::string& tile) { click(mMenu->getGameModesWidget()->findChild(tile), "btn"); }
    // The state a command asked for, while the switch to it has not started.
    std::string requested() const
    {
        IGameState* state = mStates->getRequestedState();
        return state && mStates->getPhase() != GameStateManager::kRunning ? state->getName() : "";
    }
    VX::UIWidget* tilePart(const std::string& tile, const std::string& part) const
    {
        return mMenu->getGameModesWidget()->findChild(tile)->findChild(part);
    }
    VX::WString hintText(const std::string& tile) const
    {
        auto* label = dynamic_cast<VX::UILabel*>(tilePart(tile, "text"));
        return label ? label->getText() : VX::WString();
    }

};

TEST_F(MainMenuTest, NoCommandOutlivesTheLoadYetThePagesTurnByTheirButtons)
{
    openMenu();
    auto* commands = VX::LexBindedFunctionManager::getSingleton();
    for (const char* name : {"shutdown", "campaignBtnPressed", "testsBtnPressed", "relaxBtnPressed", "btnOptionsPressed",
                             "playBtnPressed", "exitBtnPressed", "MainMenuBtnPressed", "btnAuthorsPressed",
                             "btnStatsAndAchievPressed", "btnSelectPlayerPressed", "puzzleBtnPressed",
                             "btnOkAskExitingPressed", "btnCancelAskExitingPressed", "unlimitedBtnPressed",
                             "btnBackFromAuthorsPressed", "continueGameBtnPressed", "restartGameBtnPressed",
                             "cancelGameBtnPressed"})
        EXPECT_EQ(commands->findBinder(name), nullptr) << name;

    VX::UIWidget* title = mMenu->getMainMenuWidget();
    VX::UIWidget* modes = mMenu->getGameModesWidget();
    EXPECT_EQ(mMenu->getPage(), MainMenu::kTitlePage);
    EXPECT_TRUE(title->mEnabled && title->mVisible);
    EXPECT_FALSE(modes->mEnabled || modes->mVisible);
    auto* name = dynamic_cast<VX::UILabel*>(title->findChild("player_name_value"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getText(), u"Player");

    // A mode button on the title page does nothing; Play turns to the modes, Back returns.
    clickMode("button_campaign");
    EXPECT_EQ(requested(), "");
    click(title, "menu_play");
    EXPECT_EQ(mMenu->getPage(), MainMenu::kModesPage);
    EXPECT_TRUE(modes->mEnabled && modes->mVisible);
    EXPECT_FALSE(title->mEnabled || title->mVisible);
    click(title, "menu_play");
    EXPECT_EQ(mMenu->getPage(), MainMenu::kModesPage) << "Play belongs to the title page";
    click(modes, "modes_back");
    EXPECT_EQ(mMenu->getPage(), MainMenu::kTitlePage);

    // The authors page comes and goes on the title page only.
    click(title, "menu_authors");
    EXPECT_EQ(mMenu->getPage(), MainMenu::kAuthorsPage);
    EXPECT_TRUE(shown(mMenu->getAuthorsWidget()));
    click(mMenu->getAuthorsWidget(), "authors_back");
    EXPECT_EQ(mMenu->getPage(), MainMenu::kTitlePage);
    EXPECT_FALSE(shown(mMenu->getAuthorsWidget()));
    EXPECT_FALSE(shown(mMenu->getOptionsWindow()->getWidget())) << "opened from the title, not the options";

    // Leaving asks first; No keeps the game, Yes asks the application to end.
    click(title, "menu_exit");
    EXPECT_TRUE(shown(mMenu->getExitQuestion()));
    click(mMenu->getExitQuestion(), "ask_exit_cancel");
    EXPECT_FALSE(shown(mMenu->getExitQuestion()));
    EXPECT_FALSE(mGame->isQuitRequested());
    click(mMenu->getExitQuestion(), "ask_exit_ok");
    EXPECT_TRUE(mGame->isQuitRequested());
}

TEST_F(MainMenuTest, ThePageSurvivesAReloadAndAModeStartsFromIt)
{
    openMenu();
    click(mMenu->getMainMenuWidget(), "menu_play");
    openMenu();
    EXPECT_EQ(mMenu->getPage(), MainMenu::kModesPage) << "back from a mode on the modes page";
    EXPECT_TRUE(mMenu->getGameModesWidget()->mVisible);
    EXPECT_FALSE(mMenu->getMainMenuWidget()->mVisible);
    clickMode("button_campaign");
    EXPECT_EQ(requested(), "QuestGameMode");
}

TEST_F(MainMenuTest, ModeButtonsFollowTheProfile)
{
    ProfileStats::Data& data = mProperties->getStats().mData;
    data.mTotalStats.mQuestProgress = 0.99995f;
    data.mTotalStats.mPuzzleProgress = 0.9998f;
    data.mAvailablePuzzleMode = true;
    openMenu();
    struct Case
    {
        const char* tile;
        bool available;
        bool gold;
        const char* hint;
    };
    const Case cases[] = {
        {"button_campaign", true, true, "campaign_hint_enable"},
        {"button_puzzle", true, false, "puzzle_hint_enable"},
        {"button_relax", false, false, "relax_hint_disable"},
        {"button_unlimited_svetlyaki", false, false, "svet_hint_disable"},
        {"button_unlimited_queue", false, false, "queue_hint_disable"},
        {"button_unlimited_lines", false, false, "lines_hint_disable"},
        {"button_unlimited_timer", false, false, "timer_hint_disable"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tilePart(c.tile, "btn")->mEnabled, c.available) << c.tile;
        EXPECT_EQ(tilePart(c.tile, "ice")->mVisible, !c.available) << c.tile;
        EXPECT_EQ(tilePart(c.tile, "gold_ramka")->mVisible, c.gold) << c.tile;
        EXPECT_EQ(hintText(c.tile), VX::localizedText(c.hint)) << c.tile;
        EXPECT_NE(hintText(c.tile).find(u'!'), 0u) << c.hint << " has a text";
    }

    // Unlocked (as a profile switch does), the refresh removes the ice and frees the button.
    data.mAvailableRelaxMode = true;
    mMenu->updateGameModeButtons();
    EXPECT_TRUE(tilePart("button_relax", "btn")->mEnabled);
    EXPECT_FALSE(tilePart("button_relax", "ice")->mVisible);
    EXPECT_EQ(hintText("button_relax"), VX::localizedText("relax_hint_enable"));
}

TEST_F(MainMenuTest, ModeButtonsStartOnlyAvailableModesAndAStartedVariantAsksFirst)
{
    ProfileStats::Data& data = mProperties->getStats().mData;
    data.mAvailableQueueMode = true;
    data.mStartedQueueMode = true;
    data.mAvailableLinesMode = true;
    openMenu();
    click(mMenu->getMainMenuWidget(), "menu_play");

    clickMode("button_puzzle");
    clickMode("button_relax");
    clickMode("button_unlimited_svetlyaki");
    EXPECT_EQ(requested(), "") << "locked modes start nothing";

    clickMode("button_unlimited_queue");
    VX::UIWidget* question = mMenu->getContinueQuestion();
    EXPECT_TRUE(shown(question));
    click(question, "confirm_continue_cancel");
    EXPECT_FALSE(shown(question));
    EXPECT_EQ(requested(), "") << "cancel leaves the menu as it was";
    EXPECT_EQ(mMenu->getPage(), MainMenu::kModesPage);
    clickMode("button_unlimited_queue");
    click(question, "confirm_continue_go");
    EXPECT_EQ(requested(), "UnlimitedGameMode");

    openMenu();
    clickMode("button_unlimited_lines");
    EXPECT_FALSE(shown(mMenu->getContinueQuestion())) << "a variant not started begins at once";
    EXPECT_EQ(requested(), "UnlimitedGameMode");
}

TEST_F(MainMenuTest, TheOptionsFollowTheMenusFramesAndLeadToTheAuthorsPage)
{
    openMenu();
    OptionsWindow* options = mMenu->getOptionsWindow();
    ASSERT_NE(options, nullptr);
    VX::UIWidget* window = options->getWidget();
    EXPECT_FALSE(shown(window));
    click(mMenu->getMainMenuWidget(), "menu_options");
    EXPECT_TRUE(shown(window));

    // The menu's frames drive the window: a moved bar is the profile's volume.
    auto* music = dynamic_cast<VX::UIProgressBar*>(window->findChild("musicProgressBar"));
    ASSERT_NE(music, nullptr);
    music->setValueImmediately(0.25f);
    mMenu->update(0.02f);
    EXPECT_FLOAT_EQ(mProperties->getSettings().mData.mMusicVolume, 0.25f);

    // Its authors button is the menu's: the authors page opens in place of the window, and the
    // window comes back after it.
    click(window, "authors");
    EXPECT_EQ(mMenu->getPage(), MainMenu::kAuthorsPage);
    EXPECT_FALSE(shown(window));
    click(mMenu->getAuthorsWidget(), "authors_back");
    EXPECT_EQ(mMenu->getPage(), MainMenu::kTitlePage);
    EXPECT_TRUE(shown(window));

    click(window, "ok");
    EXPECT_FALSE(shown(window));
}

TEST_F(MainMenuTest, ABrokenProfileIsReportedOnceListBeforeData)
{
    // A profile list and a profile file that exist but can't be read.
    mProperties->saveAll();
    for (const std::string& file : {std::string("profiles.dat"), GameProperties::profileDataFileName(1)}) {
        FILE* f = std::fopen((mFolder.saveFolder() + file).c_str(), "wb");
        ASSERT_NE(f, nullptr) << file;
        std::fputs("not a save", f);
        std::fclose(f);
    }
    mProperties->load(false);
    ASSERT_TRUE(mProperties->isProfileListBroken());
    mProperties->addProfileNarrow("Ann");
    mProperties->saveAll();
    FILE* f = std::fopen((mFolder.saveFolder() + GameProperties::profileDataFileName(mProperties->getCurrentProfileId())).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a save", f);
    std::fclose(f);
    mProperties->loadProfileData();
    ASSERT_TRUE(mProperties->isProfileDataBroken());

    auto message = [&] {
        auto* label = dynamic_cast<VX::UILabel*>(mMenu->getMessageWnd()->getWidget()->findChild("message"));
        return label ? label->getText() : VX::WString();
    };
    openMenu();
    EXPECT_TRUE(shown(mMenu->getMessageWnd()->getWidget()));
    EXPECT_EQ(message(), VX::localizedText("profiles_list_broken"));
    EXPECT_FALSE(mProperties->isProfileListBroken());
    EXPECT_TRUE(mProperties->isProfileDataBroken()) << "one report per activation";
    openMenu();
    EXPECT_EQ(message(), VX::localizedText("profile_broken"));
    EXPECT_FALSE(mProperties->isProfileDataBroken());
    openMenu();
    EXPECT_FALSE(shown(mMenu->getMessageWnd()->getWidget())) << "reported once";
}

} // namespace
