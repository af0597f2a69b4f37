#pragma once
// The main menu's state: the title page, the page of game-mode buttons and the authors page over
// the animated background, with the exit question, the question whether to continue a saved game and
// the message window. Its buttons are UI commands registered only while the menu loads (the
// loaded widgets keep their own copies), so no command name outlives the load.
//
// The menu page (0 title, 1 game modes, 2 authors) survives unload and load: a player who left
// from the mode page comes back to it. Page and mode commands act only while the state manager
// runs a state (phase 0) and the menu is on the page they belong to.
//
// Each page is a scene widget whose scene's first node carries the markers that turn it ("appear",
// "disappear", "fast_appear", "fast_disappear", the title page also "appear_from_authors"); a page
// command does nothing while one of the markers it waits for plays (a missing one never plays).
//
// The options, profiles, achievements and message windows, the authors page and the two questions
// are built when first shown, not with the menu (most visits never open them), and kept until the
// menu unloads; their getters answer null until then. The first-start name window builds the
// profiles window, a report of a broken profile the message window, during the load.
//
// Every activation refreshes the mode buttons from the current profile (locked look, hint text,
// gold frame of a finished mode) and reports a broken profile list or profile file once through
// the message window.
// Threads: load and unload on the switch job (under the state's mutex); the commands, update and
// render on the main thread, doing nothing while the state is loading.
#include "core/vector2.h"
#include "game/main_menu/scene/main_menu_scene.h"
#include "game/states/game_state.h"

#include <memory>
#include <string>

namespace AE {
class ISceneNode;
}
namespace VX {
class IFunction;
class UIWidget;
}
class AchievRatingStatsWnd;
class MessageWnd;
class OptionsWindow;
class ProfilesWindow;

class MainMenu : public IGameState
{
public:
    enum Page
    {
        kTitlePage = 0,
        kModesPage = 1,
        kAuthorsPage = 2,
    };

    MainMenu();
    ~MainMenu() override;

    void load() override;
    void unload() override;
    void update(float dt) override;
    void render() override;
    std::string getName() const override { return "MainMenu"; }
    bool pacesWhenIdle() const override { return true; }

    // The last step of every load: the page shown at once, the mode buttons, the theme, the
    // report of a broken profile.
    void onActivate();
    // The seven mode buttons from the current profile; also after a profile change.
    void updateGameModeButtons();
    void updateGameModeBtnState(const std::string& hintKey, const std::string& buttonName, bool available, bool gold);
    // The hover hints at the pointer `cursor` (virtual screen): the hint of the button under it fades
    // in within a quarter second, the others go at once; off every button the shown one fades out.
    void updateHints(const VX::Vector2<float>& cursor, float dt);

    // The commands.
    void campaignBtnPressed();
    void testsBtnPressed();
    void relaxBtnPressed();
    void btnOptionsPressed();
    void playBtnPressed();
    void exitBtnPressed();
    void mainMenuBtnPressed();
    void btnAuthorsPressed();
    void btnStatsAndAchievPressed();
    void btnSelectPlayerPressed();
    void puzzleBtnPressed();
    void btnOkAskExitingPressed();
    void btnCancelAskExitingPressed();
    void unlimitedBtnPressed(int variant);
    void btnBackFromAuthorsPressed();
    void continueGameBtnPressed();
    void restartGameBtnPressed();
    void cancelGameBtnPressed();
    void startRelaxMode();
    void startQuestMode();
    // The quest's saved game checked (and told when damaged) before the quest starts.
    void checkQuestSaveAndStart();

    int getPage() const { return mPage; }
    VX::UIWidget* getMainMenuWidget() const { return mMainMenuWidget; }
    VX::UIWidget* getGameModesWidget() const { return mGameModesWidget; }
    // The panels below are null until first shown.
    VX::UIWidget* getExitQuestion() const { return mAskForExiting; }
    VX::UIWidget* getAuthorsWidget() const { return mAuthorsWidget; }
    VX::UIWidget* getContinueQuestion() const { return mConfirmContinue; }
    MessageWnd* getMessageWnd() const { return mMessageWnd.get(); }
    OptionsWindow* getOptionsWindow() const { return mOptionsWindow.get(); }
    AchievRatingStatsWnd* getAchievementsWindow() const { return mAchievementsWindow.get(); }
    ProfilesWindow* getProfilesWindow() const { return mProfilesWindow.get(); }
    // The same panels, built hidden at their first use (the load's thread or the main thread).
    OptionsWindow& optionsWindow();
    ProfilesWindow& profilesWindow();
    VX::UIWidget& authorsWidget();
    VX::UIWidget& continueQuestion();
    VX::UIWidget& exitQuestion();
    MessageWnd& messageWnd();
    // Main thread: the message window (built when first needed) shows `key`; `onHide` (owned
    // from now on, may be null) runs when the player closes it.
    void showMessage(const std::string& key, VX::IFunction* onHide = nullptr);
    // The text of the title page's player name (a node of the page's scene).
    void setPlayerName(const std::u16string& name);
    std::u16string getPlayerName() const;

private:
    void registerLuaFunctions();
    void unregisterLuaFunctions();
    // Phase 0 of the state manager: no switch under way.
    static bool isIdle();
    bool isIdleOn(int page) const { return mPage == page && isIdle(); }
    // The page the player is on takes input; the other does not.
    static void setPageActive(VX::UIWidget* page, bool active);
    // The page shown at once, whatever its markers were doing.
    static void showPageAtOnce(VX::UIWidget* page);
    // "appear" or "disappear" of either page plays.
    bool pagesTurning() const;
    // "appear", "disappear" or "appear_from_authors" of the title page plays.
    bool titleTurning() const;
    void removeWidgets();
    // Builds a panel as the load builds the menu's own: with the menu's commands registered, so
    // that its buttons resolve to them.
    template <class Build>
    void buildPanel(Build&& build);
    VX::UIWidget& menuPanel(VX::UIWidget*& panel, const char* script, const char* table);
    // Main thread: the textures of a panel just built go to the device now rather than at the end
    // of the frame, so that the frame that first shows it draws it whole.
    static void uploadBuiltPanel();
    void hideContinueQuestion();
    // The hint node of a mode button, and whether `cursor` lies on the button's frame.
    AE::ISceneNode* hintNode(const char* buttonName) const;
    bool isOverButton(const char* buttonName, const VX::Vector2<float>& cursor) const;

    VX::UIWidget* mMainMenuWidget = nullptr;
    VX::UIWidget* mGameModesWidget = nullptr;
    VX::UIWidget* mAskForExiting = nullptr;
    VX::UIWidget* mAuthorsWidget = nullptr;
    VX::UIWidget* mConfirmContinue = nullptr;
    std::unique_ptr<OptionsWindow> mOptionsWindow;
    std::unique_ptr<AchievRatingStatsWnd> mAchievementsWindow;
    std::unique_ptr<ProfilesWindow> mProfilesWindow;
    int mPage = kTitlePage;
    bool mAuthorsFromOptions = false;  // the authors page was opened from the options window
    std::unique_ptr<MessageWnd> mMessageWnd;
    MainMenuScene mScene;
};
