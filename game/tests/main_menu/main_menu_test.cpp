// The main menu on the shipped content, without a window: its pages and how they turn, its mode
// buttons from the current profile, the modes its buttons start, its questions, its message window
// and its report of broken profiles.
#include "game/main_menu/main_menu.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "core/lex_binded_function_manager.h"
#include "game/profile_info/relax_profile_info.h"
#include "game/states/game_state.h"
#include "game/windows/message_wnd.h"
#include "game/windows/options_window.h"
#include "game/profiles_system/game_properties.h"
#include "game/save_game/save_game_container.h"
#include "game/window_scene.h"
#include "text/text_manager.h"
#include "ui/ui_label.h"
#include "ui/ui_manager.h"
#include "ui/ui_progress_bar.h"
#include "ui/ui_widget.h"

#include "menu_fixture.h"
#include "support/damaged_save.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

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
    // The quest's start waits behind the message window, which shows the notice under `key`.
    void expectTheQuestWaitsForItsNotice(const char* key)
    {
        ASSERT_NE(mMenu->getMessageWnd(), nullptr);
        VX::UIWidget* message = mMenu->getMessageWnd()->getWidget();
        ASSERT_TRUE(shown(message));
        auto* label = dynamic_cast<VX::UILabel*>(message->findChild("message"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getText(), VX::localizedText(key));
        EXPECT_EQ(requested(), "") << "the quest waits for the notice";
    }
    VX::UIWidget* tilePart(const std::string& tile, const std::string& part) const
    {
        return mMenu->getGameModesWidget()->findChild(tile)->findChild(part);
    }
    AE::ISceneNode* tileNode(const std::string& tile, const char* path) const
    {
        AE::ISceneNode* scene = getWidgetScene(mMenu->getGameModesWidget()->findChild(tile));
        return scene ? scene->findByPath(path) : nullptr;
    }
    // A look of a tile ("/ice", "/gold_ramka") shows while its pictures are enabled.
    bool tileShows(const std::string& tile, const char* look) const
    {
        AE::ISceneNode* node = tileNode(tile, look);
        return node && !node->getChildren().empty() && node->getChildren().front()->isEnabled();
    }
    VX::WString hintText(const std::string& tile) const
    {
        auto* text = dynamic_cast<AE::TextSceneNode*>(tileNode(tile, "/hint/hint_window/text"));
        return text ? text->getText() : VX::WString();
    }
    // The node that turns a page, and how opaque it is.
    static AE::ISceneNode* pageNode(VX::UIWidget* page)
    {
        AE::ISceneNode* scene = getWidgetScene(page);
        return scene && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
    }
    static float pageAlpha(VX::UIWidget* page) { return float(pageNode(page)->getColor().a()) / 255.0f; }
    // A tile's hover hint, as opaque as its scene node "hint"'s colour.
    float hintAlpha(const std::string& tile) const
    {
        AE::ISceneNode* hint = AE::findNode(getWidgetScene(mMenu->getGameModesWidget()->findChild(tile)), "hint");
        return hint ? float(hint->getColor().a()) / 255.0f : -1.0f;
    }
    // The middle of a tile's frame, where the pointer rests on it.
    VX::Vector2<float> tileMiddle(const std::string& tile) const
    {
        // The middle of the tile's clickable box, in the pointer's terms.
        const VX::UIWidget* box = tilePart(tile, "btn");
        const VX::Vector2<float> at = box->getAbsolutePosition();
        const VX::Rect r = box->mCustomContentEnabled ? box->mCustomContentRect
                                                      : VX::Rect(0.0f, 0.0f, box->getSize().x, box->getSize().y);
        return VX::Vector2<float>(at.x + (r.left + r.right) * 0.5f, at.y + (r.top + r.bottom) * 0.5f);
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
    EXPECT_TRUE(title->mEnabled);
    EXPECT_FALSE(modes->mEnabled);
    EXPECT_EQ(mMenu->getPlayerName(), u"Player");

    // A mode button on the title page does nothing; Play turns to the modes, Back returns.
    clickMode("button_campaign");
    EXPECT_EQ(requested(), "");
    click(title, "menu_play");
    EXPECT_EQ(mMenu->getPage(), MainMenu::kModesPage);
    EXPECT_TRUE(modes->mEnabled);
    EXPECT_FALSE(title->mEnabled);
    uiFrames(10);
    click(title, "menu_play");
    EXPECT_EQ(mMenu->getPage(), MainMenu::kModesPage) << "Play belongs to the title page";
    click(modes, "modes_back");
    EXPECT_EQ(mMenu->getPage(), MainMenu::kTitlePage);
    uiFrames(10);

    // The authors page comes and goes on the title page only.
    click(title, "menu_authors");
    EXPECT_EQ(mMenu->getPage(), MainMenu::kAuthorsPage);
    EXPECT_TRUE(shown(mMenu->getAuthorsWidget()));
    uiFrames(10);
    click(mMenu->getAuthorsWidget(), "authors_back");
    EXPECT_EQ(mMenu->getPage(), MainMenu::kTitlePage);
    EXPECT_FALSE(shown(mMenu->getAuthorsWidget()));
    EXPECT_EQ(mMenu->getOptionsWindow(), nullptr) << "opened from the title, not the options";

    // Leaving asks first; No keeps the game, Yes asks the application to end.
    click(title, "menu_exit");
    EXPECT_TRUE(shown(mMenu->getExitQuestion()));
    click(mMenu->getExitQuestion(), "ask_exit_cancel");
    EXPECT_FALSE(shown(mMenu->getExitQuestion()));
    EXPECT_FALSE(mGame->isQuitRequested());
    click(mMenu->getExitQuestion(), "ask_exit_ok");
    EXPECT_TRUE(mGame->isQuitRequested());
}

// A page command waits for the turn before it: a second click while the pages still move is lost.
TEST_F(MainMenuTest, APageTurnIgnoresPageCommandsUntilItEnds)
{
    openMenu();
    VX::UIWidget* title = mMenu->getMainMenuWidget();
    VX::UIWidget* modes = mMenu->getGameModesWidget();
    for (VX::UIWidget* page : {title, modes})
        for (const char* marker : {"appear", "disappear", "fast_appear", "fast_disappear"})
            EXPECT_NE(pageNode(page)->findMarker(marker), nullptr) << page->getName() << " " << marker;
    EXPECT_EQ(pageAlpha(title), 1.0f);
    EXPECT_EQ(pageAlpha(modes), 0.0f);

    click(title, "menu_play");
    click(modes, "modes_back");
    EXPECT_EQ(mMenu->getPage(), MainMenu::kModesPage) << "Back while the pages turn";
    uiFrames(2);
    EXPECT_GT(pageAlpha(title), 0.0f);
    EXPECT_LT(pageAlpha(title), 1.0f);
    uiFrames(10);
    EXPECT_EQ(pageAlpha(title), 0.0f);
    EXPECT_EQ(pageAlpha(modes), 1.0f);

    click(modes, "modes_back");
    EXPECT_EQ(mMenu->getPage(), MainMenu::kTitlePage);
    click(title, "menu_authors");
    EXPECT_EQ(mMenu->getPage(), MainMenu::kTitlePage) << "Authors while the title page comes back";
    uiFrames(10);
    click(title, "menu_authors");
    EXPECT_EQ(mMenu->getPage(), MainMenu::kAuthorsPage);
    click(mMenu->getAuthorsWidget(), "authors_back");
    EXPECT_EQ(mMenu->getPage(), MainMenu::kAuthorsPage) << "Back while the title page goes";
    uiFrames(10);
    EXPECT_EQ(pageAlpha(title), 0.0f);
    click(mMenu->getAuthorsWidget(), "authors_back");
    EXPECT_EQ(mMenu->getPage(), MainMenu::kTitlePage);
    uiFrames(10);
    EXPECT_EQ(pageAlpha(title), 1.0f) << "the title page back where it stands";
}

// The UI manager's pass leaves the message window to the menu, which moves it on once a frame.
TEST_F(MainMenuTest, TheMenuAdvancesTheMessageWindowOnceAFrame)
{
    openMenu();
    MessageWnd* message = &mMenu->messageWnd();
    message->show("profile_broken");
    VX::UIWidget* window = message->getWidget();
    const float hidden = window->mTransparency;
    uiFrames(4);
    EXPECT_EQ(window->mTransparency, hidden) << "the UI manager's pass moved it";
    for (int i = 0; i < 2; ++i) {
        uiFrames(1);
        mMenu->update(0.05f);
    }
    // 0.1 s of a 0.2 s fade: twice a frame would have ended it.
    EXPECT_GT(window->mTransparency, 0.2f);
    EXPECT_LT(window->mTransparency, 0.8f);
    for (int i = 0; i < 4; ++i)
        mMenu->update(0.05f);
    EXPECT_EQ(window->mTransparency, 1.0f);
}

TEST_F(MainMenuTest, ThePageSurvivesAReloadAndAModeStartsFromIt)
{
    openMenu();
    click(mMenu->getMainMenuWidget(), "menu_play");
    openMenu();
    EXPECT_EQ(mMenu->getPage(), MainMenu::kModesPage) << "back from a mode on the modes page";
    EXPECT_TRUE(mMenu->getGameModesWidget()->mEnabled);
    EXPECT_FALSE(mMenu->getMainMenuWidget()->mEnabled);
    // Shown at once, without a turn.
    EXPECT_EQ(pageAlpha(mMenu->getGameModesWidget()), 1.0f);
    EXPECT_EQ(pageAlpha(mMenu->getMainMenuWidget()), 0.0f);
    clickMode("button_campaign");
    EXPECT_EQ(requested(), "QuestGameMode");
}

// The pointer moving from tile to tile shows one hint at a time: the one it left goes at once, while
// the one it rests on fades in; off every tile the last one fades out.
TEST_F(MainMenuTest, OnlyTheHintUnderThePointerShows)
{
    openMenu();
    click(mMenu->getMainMenuWidget(), "menu_play");
    uiFrames(20);
    const VX::Vector2<float> campaign = tileMiddle("button_campaign");
    const VX::Vector2<float> puzzle = tileMiddle("button_puzzle");
    const VX::Vector2<float> away(2.0f, 2.0f);
    ASSERT_GE(hintAlpha("button_campaign"), 0.0f);
    ASSERT_GE(hintAlpha("button_puzzle"), 0.0f);
    ASSERT_NE(campaign, puzzle);
    const struct
    {
        VX::Vector2<float> pointer;
        float seconds;
        float campaign, puzzle;
        const char* what;
    } steps[] = {
        {campaign, 0.5f, 1.0f, 0.0f, "resting on the campaign"},
        {puzzle, 0.05f, 0.0f, 0.2f, "moved on to the puzzle"},
        {puzzle, 0.5f, 0.0f, 1.0f, "resting on the puzzle"},
        {away, 0.05f, 0.0f, 0.8f, "off every tile"},
        {campaign, 0.05f, 0.2f, 0.0f, "back on the campaign while the puzzle's fades"},
    };
    for (const auto& step : steps) {
        mMenu->updateHints(step.pointer, step.seconds);
        EXPECT_NEAR(hintAlpha("button_campaign"), step.campaign, 0.01f) << step.what;
        EXPECT_NEAR(hintAlpha("button_puzzle"), step.puzzle, 0.01f) << step.what;
        for (const char* other : {"button_relax", "button_unlimited_lines"})
            EXPECT_EQ(hintAlpha(other), 0.0f) << step.what << ": " << other;
    }

    click(mMenu->getGameModesWidget(), "modes_back");
    mMenu->updateHints(campaign, 0.5f);
    EXPECT_EQ(hintAlpha("button_campaign"), 0.0f) << "the title page shows no hints";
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
        EXPECT_EQ(tileShows(c.tile, "/ice"), !c.available) << c.tile;
        EXPECT_EQ(tileShows(c.tile, "/gold_ramka"), c.gold) << c.tile;
        EXPECT_EQ(hintText(c.tile), VX::localizedText(c.hint)) << c.tile;
        EXPECT_NE(hintText(c.tile).find(u'!'), 0u) << c.hint << " has a text";
    }

    // Unlocked (as a profile switch does), the refresh removes the ice and frees the button.
    data.mAvailableRelaxMode = true;
    mMenu->updateGameModeButtons();
    EXPECT_TRUE(tilePart("button_relax", "btn")->mEnabled);
    EXPECT_FALSE(tileShows("button_relax", "/ice"));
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
    EXPECT_EQ(mMenu->getContinueQuestion(), nullptr) << "a variant not started begins at once";
    EXPECT_EQ(requested(), "UnlimitedGameMode");
}

TEST_F(MainMenuTest, TheOptionsFollowTheMenusFramesAndLeadToTheAuthorsPage)
{
    openMenu();
    EXPECT_EQ(mMenu->getOptionsWindow(), nullptr) << "built when first shown";
    click(mMenu->getMainMenuWidget(), "menu_options");
    OptionsWindow* options = mMenu->getOptionsWindow();
    ASSERT_NE(options, nullptr);
    VX::UIWidget* window = options->getWidget();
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
    uiFrames(10);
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
    EXPECT_EQ(mMenu->getMessageWnd(), nullptr) << "reported once: nothing to tell, no window built";
}


// Players brought back from their own files after a damaged list are told once, in place of the
// notice of a new list.
TEST_F(MainMenuTest, PlayersBroughtBackAfterADamagedListAreToldOnce)
{
    mProperties->addProfileNarrow("Ann");
    ASSERT_EQ(mProperties->saveAll(), 0);
    mFolder.writeBytes("profiles.dat", "not a save");
    testing::internal::CaptureStdout();
    mProperties->load(true);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(mProperties->isProfileListBroken());
    ASSERT_EQ(mProperties->getPlayersBroughtBack(), 1);

    openMenu();
    auto* label = dynamic_cast<VX::UILabel*>(mMenu->getMessageWnd()->getWidget()->findChild("message"));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(shown(mMenu->getMessageWnd()->getWidget()));
    EXPECT_EQ(label->getText(), VX::localizedText("profiles_list_rebuilt"));
    EXPECT_FALSE(mProperties->isProfileListBroken()) << "one notice tells both";
    click(mMenu->getMessageWnd()->getWidget(), "message_ok");
    openMenu();
    EXPECT_EQ(mMenu->getMessageWnd(), nullptr) << "told once: nothing to tell, no window built";
}

// The current player's unfinished quest level in every state its file can be found in: a sound or
// missing file opens the quest at once; a damaged or unreadable one is told first, and the copy the
// notice speaks of is in the save folder, byte for byte, before the player reads it.
TEST_F(MainMenuTest, ADamagedUnfinishedQuestLevelIsToldAndKeptBeforeTheQuestOpens)
{
    enum class Plant { Nothing, Bytes, Folder, Pipe };
    struct Case
    {
        const char* name;
        Plant plant;
        std::string bytes;
        bool told;
    };
    const std::string sound = encodeSaveGameContainer("<root><progressSerializationWrapper/></root>");
    std::string flipped = sound;
    flipped[flipped.size() - 3] ^= 0x20;
    const std::vector<Case> cases = {
        {"no file", Plant::Nothing, "", false},
        {"a sound file", Plant::Bytes, sound, false},
        {"a flipped byte", Plant::Bytes, flipped, true},
        {"cut short", Plant::Bytes, sound.substr(0, sound.size() / 2), true},
        {"zero length", Plant::Bytes, "", true},
        {"not a save", Plant::Bytes, "not a save file", true},
        {"another file's text", Plant::Bytes, encodeSaveGameContainer("<root><profilesList/></root>"), true},
        {"a folder in its place", Plant::Folder, "", true},
        {"a pipe in its place", Plant::Pipe, "", true},
    };
    const std::string file = "quest_progress" + std::to_string(mProperties->getCurrentProfileId()) + ".dat";
    openMenu();
    click(mMenu->getMainMenuWidget(), "menu_play");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(mFolder.path(file));
        std::filesystem::remove_all(mFolder.path(file + ".damaged"));
        if (c.plant == Plant::Bytes)
            mFolder.writeBytes(file, c.bytes);
        if (c.plant == Plant::Folder)
            std::filesystem::create_directories(mFolder.path(file + "/inside"));
        if (c.plant == Plant::Pipe) {
            ASSERT_EQ(::mkfifo(mFolder.path(file).c_str(), 0600), 0);
        }

        openMenu();
        clickMode("button_campaign");
        if (!c.told) {
            EXPECT_EQ(mMenu->getMessageWnd(), nullptr) << "nothing told, no window built";
            EXPECT_EQ(requested(), "QuestGameMode");
            EXPECT_FALSE(mFolder.exists(file + ".damaged"));
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(expectTheQuestWaitsForItsNotice("quest_save_broken"));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(mFolder.path(file))));
        if (c.plant == Plant::Folder) {
            EXPECT_TRUE(std::filesystem::is_directory(mFolder.path(file + ".damaged/inside")));
        } else if (c.plant == Plant::Pipe) {
            EXPECT_TRUE(std::filesystem::is_fifo(mFolder.path(file + ".damaged")));
        } else {
            EXPECT_EQ(mFolder.readBytes(file + ".damaged"), c.bytes);
        }
        click(mMenu->getMessageWnd()->getWidget(), "message_ok");
        EXPECT_EQ(requested(), "QuestGameMode");
    }
}

// The quest's best results, damaged in any way (past their byte sum too), are told in their own
// words before the quest opens; the file stays where it is, for the book reads what is legible of
// it, until the next save of its name keeps it aside. A sound or missing file is not told.
TEST_F(MainMenuTest, DamagedQuestBestResultsAreToldBeforeTheQuestOpens)
{
    const char* file = "quest_levels_stats.bin";
    const std::string plain = "<root><questLevelsStatsSerializationWrapper><questLevelsStatsDef>"
                              "<mLevelStatsDef size=\"1\"><mLevelStatsDef_0><mEpisodeId v=\"0\"/>"
                              "<mQuestSceneId v=\"0\"/><mQuestLevelId v=\"0\"/><mBestPointsCount v=\"3457\"/>"
                              "<mBestProfileName size=\"0\"/></mLevelStatsDef_0></mLevelStatsDef>"
                              "</questLevelsStatsDef></questLevelsStatsSerializationWrapper></root>";
    struct Case {
        const char* name;
        std::string bytes;
        bool folder;
        bool told;
    };
    std::vector<Case> cases = {{"no file", "", false, false},
                               {"a sound file", encodeSaveGameContainer(plain), false, true},
                               {"not a save", "not a save file", false, true},
                               {"a folder in its place", "", true, true}};
    cases[1].told = false;
    for (const game_test::SaveDamage& damage :
         game_test::damagesTheSumLetsThrough(plain, {"", "<mQuestLevelId ", "<mQuestLevel "},
                                             {"", "v=\"3457\"", "v=\"3457x8\""}, {"", "3457", ""}))
        cases.push_back({damage.name, damage.bytes, false, true});
    openMenu();
    click(mMenu->getMainMenuWidget(), "menu_play");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(mFolder.path(file));
        if (!c.bytes.empty())
            mFolder.writeBytes(file, c.bytes);
        if (c.folder)
            std::filesystem::create_directories(mFolder.path(std::string(file) + "/inside"));
        testing::internal::CaptureStdout();
        openMenu();
        clickMode("button_campaign");
        testing::internal::GetCapturedStdout();
        if (!c.told) {
            EXPECT_EQ(mMenu->getMessageWnd(), nullptr) << "nothing told, no window built";
            EXPECT_EQ(requested(), "QuestGameMode");
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(expectTheQuestWaitsForItsNotice("quest_results_broken"));
        if (!c.folder) {
            EXPECT_EQ(mFolder.readBytes(file), c.bytes) << "left where it is until its name is written";
        }
        click(mMenu->getMessageWnd()->getWidget(), "message_ok");
        EXPECT_EQ(requested(), "QuestGameMode");
    }
}

// A damaged relax or endless-mode game is told in that mode's own words: the player keeps everything
// else, so the notice must not say the player starts anew. The copy it speaks of is in the folder.
TEST_F(MainMenuTest, ADamagedModeGameIsToldAsThatModesGameStartingAnew)
{
    struct Case
    {
        const char* tile;
        std::string file;
        const char* mode;
    };
    const std::string id = std::to_string(mProperties->getCurrentProfileId());
    const std::vector<Case> cases = {
        {"button_relax", "relax_progress" + id + ".dat", "RelaxGameMode"},
        {"button_unlimited_svetlyaki", "unlim_frf_progress_" + id + ".dat", "UnlimitedGameMode"},
    };
    ProfileStats::Data& data = mProperties->getStats().mData;
    data.mAvailableRelaxMode = true;
    data.mAvailableFireFliesMode = true;
    auto* relax = dynamic_cast<RelaxProfileInfo*>(data.mGameModesInfoManager.find("RelaxProfileInfo"));
    ASSERT_NE(relax, nullptr);
    relax->mPlayedGameState = true;
    std::string flipped = encodeSaveGameContainer("<root><data/></root>");
    flipped[flipped.size() - 3] ^= 0x20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tile);
        mFolder.writeBytes(c.file, flipped);
        openMenu();
        click(mMenu->getMainMenuWidget(), "menu_play");
        clickMode(c.tile);
        ASSERT_NE(mMenu->getMessageWnd(), nullptr);
        VX::UIWidget* message = mMenu->getMessageWnd()->getWidget();
        ASSERT_TRUE(shown(message));
        auto* label = dynamic_cast<VX::UILabel*>(message->findChild("message"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getText(), VX::localizedText("mode_save_broken"));
        EXPECT_NE(label->getText(), VX::localizedText("profile_broken"));
        EXPECT_EQ(mFolder.readBytes(c.file + ".damaged"), flipped);
        click(message, "message_ok");
        EXPECT_EQ(requested(), c.mode);
    }
}

} // namespace
