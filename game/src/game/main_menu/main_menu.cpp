/*
 * Runs the main menu as a few pages: mPage records which one the player is on, and markers in the
 * pages' scenes do the visible turning. load builds the two main pages with the commands
 * registered, then onActivate shows the page that mPage names. Other windows are built at first
 * use and kept until unload. The handlers that start a game check page and idle state, have some
 * modes check their saved data, and then either change the state or show a message whose callback
 * carries on with the start.
 */
#include "game/main_menu/main_menu.h"

#include "application/application.h"
#include "core/function.h"
#include "core/lex_binded_function_manager.h"
#include "core/lex_binder.h"
#include "core/log_system.h"
#include "core/rect.h"
#include "game/states/startable_mode.h"
#include "game/states/state_host.h"
#include "game/states/volume_fades.h"
#include "game/states/window_blur.h"
#include "render/texture_manager.h"
#include "game/main_menu/achiev_rating_stats_wnd.h"
#include "game/main_menu/achievements_wnd.h"
#include "game/windows/message_wnd.h"
#include "game/windows/named_commands.h"
#include "game/windows/options_window.h"
#include "game/main_menu/profiles_window.h"
#include "game/main_menu/scene_texts.h"
#include "game/window_scene.h"
#include "game/profiles_system/game_properties.h"
#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "sound_system/sound_manager.h"
#include "text/text_manager.h"
#include "ui/ui_manager.h"
#include "ui/ui_owner_updates.h"
#include "ui/ui_widget.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// Commands bound to the menu itself; "shutdown" and "unlimitedBtnPressed" are registered apart.
constexpr NamedCommand<MainMenu> kCommands[] = {
    {"campaignBtnPressed", &MainMenu::campaignBtnPressed},
    {"testsBtnPressed", &MainMenu::testsBtnPressed},
    {"relaxBtnPressed", &MainMenu::relaxBtnPressed},
    {"btnOptionsPressed", &MainMenu::btnOptionsPressed},
    {"playBtnPressed", &MainMenu::playBtnPressed},
    {"exitBtnPressed", &MainMenu::exitBtnPressed},
    {"MainMenuBtnPressed", &MainMenu::mainMenuBtnPressed},
    {"btnAuthorsPressed", &MainMenu::btnAuthorsPressed},
    {"btnStatsAndAchievPressed", &MainMenu::btnStatsAndAchievPressed},
    {"btnSelectPlayerPressed", &MainMenu::btnSelectPlayerPressed},
    {"puzzleBtnPressed", &MainMenu::puzzleBtnPressed},
    {"btnOkAskExitingPressed", &MainMenu::btnOkAskExitingPressed},
    {"btnCancelAskExitingPressed", &MainMenu::btnCancelAskExitingPressed},
    {"btnBackFromAuthorsPressed", &MainMenu::btnBackFromAuthorsPressed},
    {"continueGameBtnPressed", &MainMenu::continueGameBtnPressed},
    {"restartGameBtnPressed", &MainMenu::restartGameBtnPressed},
    {"cancelGameBtnPressed", &MainMenu::cancelGameBtnPressed},
};
// Kept out of kCommands because its target is gApplication and not the menu.
constexpr const char* kShutdown = "shutdown";
// Kept out of kCommands because it takes an int argument, the variant number.
constexpr const char* kUnlimited = "unlimitedBtnPressed";

// updateHints compares these entries by address, which works because the hovered name is taken
// from this same array.
constexpr const char* kHintButtons[] = {"button_campaign",         "button_puzzle",          "button_relax",
                                        "button_unlimited_svetlyaki", "button_unlimited_queue", "button_unlimited_lines",
                                        "button_unlimited_timer"};
// At 4 per second a hint goes from clear to opaque in a quarter of a second.
constexpr float kHintFadePerSecond = 4.0f;

// The unlimited variants by the command's argument 1..4.
struct Variant
{
    // Pointers to members, so the flags are read from the profile that is current when the button
    // is pressed.
    bool ProfileStats::Data::*available;
    bool ProfileStats::Data::*started;
};
// The order matters: argument n uses entry n - 1, and the same index goes to checkSavedGame.
// Argument 2 gives entry 1, the queue mode.
constexpr Variant kVariants[] = {
    {&ProfileStats::Data::mAvailableFireFliesMode, &ProfileStats::Data::mStartedFirefliesMode},
    {&ProfileStats::Data::mAvailableQueueMode, &ProfileStats::Data::mStartedQueueMode},
    {&ProfileStats::Data::mAvailableLinesMode, &ProfileStats::Data::mStartedLinesMode},
    {&ProfileStats::Data::mAvailableTetrisMode, &ProfileStats::Data::mStartedTetrisMode},
};

// Null without a state host, so callers test the result. With a null mode they skip the checks of
// saved data and go on to setState.
StartableMode* startableMode(const char* name)
{
    auto* states = StateHost::getSingletonPtr();
    return states ? states->getMode(name) : nullptr;
}

VX::UIWidget* loadWindow(const char* script, const char* table)
{
    return VX::UIManager::getSingleton()->loadUI(script, table, nullptr, "default");
}

void watchForBlur(VX::UIWidget* widget)
{
    if (auto* blur = WindowBlur::getSingletonPtr())
        blur->pushWidget(widget);
}

void setState(const char* name)
{
    // Needs an existing state host, unlike startableMode, which copes without one.
    StateHost::getSingleton()->setState(name);
}

ProfileStats::Data* profileData()
{
    auto* properties = GameProperties::getSingletonPtr();
    return properties ? &properties->getStats().mData : nullptr;
}

// Finished when the progress is within a ten-thousandth of the whole.
bool finished(float progress)
{
    // The tolerance allows for float rounding: 0.99995 counts as finished, 0.9995 does not.
    return std::fabs(progress - 1.0f) < 0.0001f;
}

// The node whose markers turn a page: the first top-level node of the page's scene.
AE::ISceneNode* pageNode(VX::UIWidget* page)
{
    AE::ISceneNode* scene = getWidgetScene(page);
    return scene && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
}

// A missing node or marker counts as not playing.
bool markerPlaying(AE::ISceneNode* node, const char* name)
{
    const AE::Marker* marker = node ? node->findMarker(name) : nullptr;
    return marker && marker->getState() == AE::Marker::kPlaying;
}

bool anyMarkerPlaying(AE::ISceneNode* node, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (markerPlaying(node, name))
            return true;
    return false;
}

void playMarker(AE::ISceneNode* node, const char* name)
{
    if (node)
        node->playMarker(name, true);
}

// Shown, or still fading out: anything but hidden.
bool isShown(const VX::UIWidget* widget)
{
    return widget && widget->getStateName() != "onHide";
}

void renderForced(VX::UIWidget* widget)
{
    if (widget)
        widget->render(true);
}

} // namespace

MainMenu::MainMenu() = default;

MainMenu::~MainMenu()
{
    unload();
    // unload returns at once when the menu is not ready, so the scene is cleared here as well for
    // a menu that never finished loading.
    mScene.clear();
}

// Binds the command names that the UI descriptions refer to. The bindings last only while
// descriptions load, so each call is paired with unregisterLuaFunctions.
void MainMenu::registerLuaFunctions()
{
    auto* commands = VX::LexBindedFunctionManager::getSingleton();
    commands->addBinder(kShutdown, new VX::LexBinder<VX::Application>(gApplication, &VX::Application::shutdown));
    addCommands<MainMenu>(this, kCommands);
    commands->addBinder(kUnlimited, new VX::LexBinder1<int, MainMenu>(this, &MainMenu::unlimitedBtnPressed));
}

void MainMenu::unregisterLuaFunctions()
{
    auto* commands = VX::LexBindedFunctionManager::getSingleton();
    commands->removeBinder(kShutdown, gApplication);
    removeCommands<MainMenu>(this, kCommands);
    commands->removeBinder(kUnlimited, this);
}

void MainMenu::load()
{
    // Held for the whole build and released before setReady, so the menu is announced as ready
    // only once its members are in place.
    getMutex().lock();
    registerLuaFunctions();
    mMainMenuWidget = loadWindow("main_menu_ui", "MainMenu");
    mGameModesWidget = loadWindow("game_modes_menu_ui", "GameModesMenu");
    // Both pages stay shown; the markers of their scenes turn them, and only the enabled one takes
    // input.
    mMainMenuWidget->showForcibly();
    mGameModesWidget->showForcibly();
    // Both pages are first sent out of view; onActivate below then brings back the one that mPage
    // names.
    for (VX::UIWidget* page : {mGameModesWidget, mMainMenuWidget})
        if (AE::ISceneNode* scene = getWidgetScene(page))
            playMarker(scene->findByPath("/root"), "fast_disappear");
    if (auto* properties = GameProperties::getSingletonPtr())
        setPlayerName(properties->getCurrentProfileName());

    mScene.load();
    if (auto* sounds = VX::SoundManager::getSingletonPtr())
        sounds->loadSoundResources("sound_resources_lua", "default");
    // Has to come before onActivate, which may build the profiles window through buildPanel: that
    // registers and unregisters the same names itself.
    unregisterLuaFunctions();

    onActivate();
    // Full levels at once: a theme start in onActivate may have begun a fade to silence.
    VolumeFades::setMusicVolume(1.0f, 0.0f);
    VolumeFades::setAmbientVolume(1.0f, 0.0f);
    if (auto* application = VolumeFades::get())
        application->updateVolumes();
    getMutex().unlock();
    setReady(true);
}

// Puts a page in view at once, without the slow turn. The modes page is kept if mPage names it;
// another value, the authors page included, becomes the title page. Button states, scene and theme
// are brought up to date each time, as the profile may have changed.
void MainMenu::onActivate()
{
    if (mPage == kModesPage) {
        showPageAtOnce(mGameModesWidget);
        setPageActive(mMainMenuWidget, false);
        setPageActive(mGameModesWidget, true);
    } else {
        showPageAtOnce(mMainMenuWidget);
        mPage = kTitlePage;
        setPageActive(mMainMenuWidget, true);
        setPageActive(mGameModesWidget, false);
        // Until the player has named a profile of their own (the first start makes "Player").
        auto* properties = GameProperties::getSingletonPtr();
        // Asks for a name in two cases: there is no profile at all, or there is a single one whose
        // mUserCreated is 0.
        if (properties &&
            (properties->getProfiles().empty() ||
             (properties->getProfiles().size() == 1 && properties->getSettings().mData.mUserCreated == 0)))
            profilesWindow().showFirstProfileNameEdit();
    }
    mScene.activate();
    updateGameModeButtons();
    StateHost::getSingleton()->playMainTheme();

    // On the load's thread: the message window's textures reach the device at the frame's end,
    // before the menu is drawn.
    auto* properties = GameProperties::getSingletonPtr();
    if (!properties)
        return;
    // At most one message per activation. Reporting players brought back also clears the
    // broken-list flag, so that message does not follow next time, while a broken-data flag stays
    // set for a later activation.
    if (properties->getPlayersBroughtBack() > 0) {
        messageWnd().show("profiles_list_rebuilt");
        properties->clearPlayersBroughtBack();
        properties->clearProfileListBroken();
    } else if (properties->isProfileListBroken()) {
        messageWnd().show("profiles_list_broken");
        properties->clearProfileListBroken();
    } else if (properties->isProfileDataBroken()) {
        messageWnd().show("profile_broken");
        properties->clearProfileDataBroken();
    }
}

void MainMenu::removeWidgets()
{
    auto* ui = VX::UIManager::getSingletonPtr();
    // Addresses of the members, so each one can be nulled, even without a UI manager. menuPanel
    // builds a panel again when its pointer is null.
    for (VX::UIWidget** widget : {&mMainMenuWidget, &mGameModesWidget, &mAskForExiting, &mConfirmContinue,
                                  &mAuthorsWidget}) {
        if (ui && *widget)
            ui->removeWidget(*widget);
        *widget = nullptr;
    }
}

// Undoes load and drops the windows built at first use, so the next use builds them afresh. mPage
// is left alone, which lets the next load return to the modes page.
void MainMenu::unload()
{
    if (!isReady())
        return;
    getMutex().lock();
    removeWidgets();
    mScene.clear();
    mOptionsWindow.reset();
    mAchievementsWindow.reset();
    mProfilesWindow.reset();
    mMessageWnd.reset();
    getMutex().unlock();
    setReady(false);
}

void MainMenu::update(float dt)
{
    if (!isAvailable())
        return;
    // The windows are served while shown or still fading out, and cost nothing once hidden or
    // before they are built.
    if (mOptionsWindow && isShown(mOptionsWindow->getWidget()))
        mOptionsWindow->update(dt);
    if (mAchievementsWindow && isShown(mAchievementsWindow->getWidget()))
        mAchievementsWindow->getAchievementsPage()->updatePageMarks();
    if (mProfilesWindow && isShown(mProfilesWindow->getWidget()))
        mProfilesWindow->update(dt);
    mScene.update(dt);
    // The menu has to advance this widget itself, because messageWnd took it out of the UI
    // manager's update pass.
    if (mMessageWnd)
        mMessageWnd->getWidget()->update(dt);
    updateHints(pointerOnScreen(), dt);
}

// Draws from back to front, so later calls cover earlier ones: the scene's layers, the authors and
// title pages, the windows opened over them, the continue question and last the message.
void MainMenu::render()
{
    if (!isAvailable())
        return;
    mScene.renderBackLayer();
    mScene.render();
    mScene.renderFrontLayer();
    renderForced(mAuthorsWidget);
    renderForced(mMainMenuWidget);
    if (mOptionsWindow)
        renderForced(mOptionsWindow->getWidget());
    if (mAchievementsWindow)
        renderForced(mAchievementsWindow->getWidget());
    if (mProfilesWindow)
        mProfilesWindow->render();
    renderForced(mConfirmContinue);
    if (mMessageWnd)
        renderForced(mMessageWnd->getWidget());
}

// Has the menu's commands registered just for the length of one build. Builds must not be nested:
// the inner call would unregister the names while the outer description still needs them.
template <class Build>
void MainMenu::buildPanel(Build&& build)
{
    registerLuaFunctions();
    build();
    unregisterLuaFunctions();
}

// Builds the window at the first call only. Textures are not uploaded here; the handler that shows
// the window does that.
OptionsWindow& MainMenu::optionsWindow()
{
    if (!mOptionsWindow)
        buildPanel([&] { mOptionsWindow = std::make_unique<OptionsWindow>(); });
    return *mOptionsWindow;
}

ProfilesWindow& MainMenu::profilesWindow()
{
    if (!mProfilesWindow)
        buildPanel([&] { mProfilesWindow = std::make_unique<ProfilesWindow>(this); });
    return *mProfilesWindow;
}

// Built without buildPanel, so the menu's commands are not bound while this window loads.
MessageWnd& MainMenu::messageWnd()
{
    if (!mMessageWnd) {
        // It hides itself at once. The menu advances its animation, the UI manager's pass not.
        mMessageWnd = std::make_unique<MessageWnd>();
        VX::setUpdatedByOwner(mMessageWnd->getWidget(), true);
    }
    return *mMessageWnd;
}

// Builds the window and uploads its textures before showing it. onHide is the step to take once
// the message has gone; the start handlers use it to carry on after a failed check.
void MainMenu::showMessage(const std::string& key, VX::IFunction* onHide)
{
    messageWnd();
    uploadBuiltPanel();
    mMessageWnd->show(key, onHide);
}

// A question or page of the menu's own: watched by the blur behind windows, hidden until shown.
VX::UIWidget& MainMenu::menuPanel(VX::UIWidget*& panel, const char* script, const char* table)
{
    // panel refers to the menu's own member: it is filled here and nulled by removeWidgets, which
    // is how a later visit knows to build again.
    if (!panel)
        buildPanel([&] {
            panel = loadWindow(script, table);
            watchForBlur(panel);
            panel->hideForcibly();
        });
    return *panel;
}

VX::UIWidget& MainMenu::authorsWidget()
{
    return menuPanel(mAuthorsWidget, "authors_widget_ui", "AuthorsWidget");
}

VX::UIWidget& MainMenu::continueQuestion()
{
    return menuPanel(mConfirmContinue, "confirm_continue_wnd_ui", "ConfirmContinueWindow");
}

VX::UIWidget& MainMenu::exitQuestion()
{
    return menuPanel(mAskForExiting, "ask_for_exiting_window_ui", "AskForExitingWindow");
}

// Processes the pending texture uploads at once, since a panel built by a button press is shown
// right after. The handlers call it and not the accessors, because onActivate uses the accessors
// on the load's thread.
void MainMenu::uploadBuiltPanel()
{
    auto* textures = VX::TextureManager::getSingletonPtr();
    if (textures && textures->getDevice())
        textures->processPendingUploads();
}

void MainMenu::setPageActive(VX::UIWidget* page, bool active)
{
    if (!page)
        return;
    if (active)
        page->enable();
    else
        page->disable();
}

// Running markers are stopped first, so a half-finished turn does not go on against fast_appear.
void MainMenu::showPageAtOnce(VX::UIWidget* page)
{
    if (AE::ISceneNode* node = pageNode(page)) {
        node->stopMarkers(false, true);
        node->playMarker("fast_appear", true);
    }
}

// Only the slow turns count. fast_appear and fast_disappear are not looked at, so a page shown at
// once does not hold up the buttons.
bool MainMenu::pagesTurning() const
{
    return anyMarkerPlaying(pageNode(mMainMenuWidget), {"appear", "disappear"}) ||
           anyMarkerPlaying(pageNode(mGameModesWidget), {"appear", "disappear"});
}

// Looks at the title page alone, but also at its return from the authors page, which pagesTurning
// does not cover.
bool MainMenu::titleTurning() const
{
    return anyMarkerPlaying(pageNode(mMainMenuWidget), {"appear", "disappear", "appear_from_authors"});
}

void MainMenu::setPlayerName(const std::u16string& name)
{
    if (AE::ISceneNode* scene = getWidgetScene(mMainMenuWidget))
        scene_texts::setText(scene->findByPath("/root/profile/player_name_value"), name);
}

// Reads the name back from the scene's text node; a missing scene or node, or one that is not a
// text node, gives an empty string.
std::u16string MainMenu::getPlayerName() const
{
    AE::ISceneNode* scene = getWidgetScene(mMainMenuWidget);
    const auto* text = dynamic_cast<const AE::TextSceneNode*>(scene ? scene->findByPath("/root/profile/player_name_value") : nullptr);
    return text ? text->getText() : std::u16string();
}

bool MainMenu::isIdle()
{
    return StateHost::getSingleton()->getPhase() == StateHost::kRunning;
}

// Works out the seven mode buttons from the current profile. The campaign is open at all times and
// the others follow their availability flags; the gold frame can be earned only by the campaign
// and the puzzles, once their progress counts as finished.
void MainMenu::updateGameModeButtons()
{
    ProfileStats::Data* data = profileData();
    if (!data)
        return;
    const TotalStats& totals = data->mTotalStats;
    struct Row
    {
        const char* button;
        const char* hint;
        bool available;
        bool gold;
    };
    const Row rows[] = {
        {"button_campaign", "campaign", true, finished(totals.mQuestProgress)},
        {"button_relax", "relax", data->mAvailableRelaxMode, false},
        {"button_puzzle", "puzzle", data->mAvailablePuzzleMode, finished(totals.mPuzzleProgress)},
        {"button_unlimited_svetlyaki", "svet", data->mAvailableFireFliesMode, false},
        {"button_unlimited_queue", "queue", data->mAvailableQueueMode, false},
        {"button_unlimited_lines", "lines", data->mAvailableLinesMode, false},
        {"button_unlimited_timer", "timer", data->mAvailableTetrisMode, false},
    };
    for (const Row& row : rows) {
        // A locked puzzle mode, for example, gives the text key "puzzle_hint_disable".
        const std::string hint = std::string(row.hint) + (row.available ? "_hint_enable" : "_hint_disable");
        updateGameModeBtnState(hint, row.button, row.available, row.gold);
    }
}

void MainMenu::updateGameModeBtnState(const std::string& hintKey, const std::string& buttonName, bool available,
                                      bool gold)
{
    VX::UIWidget* button = mGameModesWidget ? mGameModesWidget->findChild(buttonName) : nullptr;
    if (!button) {
        VX::logMessage("WARNING: Can't find button %s in updateGameModeBtnState", buttonName.c_str());
        return;
    }
    if (VX::UIWidget* btn = button->findChild("btn")) {
        // Switched only when the state differs, so repeated calls do not enable or disable the
        // button twice.
        if (btn->mEnabled && !available)
            btn->disable();
        else if (!btn->mEnabled && available)
            btn->enable();
    }
    AE::ISceneNode* scene = getWidgetScene(button);
    if (!scene) {
        VX::logMessage("WARNING: Can't find button %s in updateGameModeBtnState", buttonName.c_str());
        return;
    }
    scene_texts::setText(scene->findByPath("/hint/hint_window/text"), VX::localizedText(hintKey));
    // The ice covers a locked mode. Its children are switched, not the node itself, and the gold
    // frame below is handled the same way.
    if (AE::ISceneNode* ice = scene->findByPath("/ice")) {
        if (available)
            ice->disableChildren();
        else
            ice->enableChildren();
    }
    if (AE::ISceneNode* frame = scene->findByPath("/gold_ramka")) {
        if (gold)
            frame->enableChildren();
        else
            frame->disableChildren();
    }
}

// The caller has to make sure that mGameModesWidget exists; updateHints does so at its start.
AE::ISceneNode* MainMenu::hintNode(const char* buttonName) const
{
    AE::ISceneNode* scene = getWidgetScene(mGameModesWidget->findChild(buttonName));
    return scene ? AE::findNode(scene, "hint") : nullptr;
}

bool MainMenu::isOverButton(const char* buttonName, const VX::Vector2<float>& cursor) const
{
    // The tile's clickable box, where clicks land: the frame node's position is in the scene's
    // own terms, not the pointer's.
    VX::UIWidget* button = mGameModesWidget->findChild(buttonName);
    VX::UIWidget* btn = button ? button->findChild("btn") : nullptr;
    return btn && btn->hitTest(cursor);
}

// Moves the opacity of the hints by one step per frame. The alpha lives in the hint node's own
// colour, so there is no separate fade state to keep or reset.
void MainMenu::updateHints(const VX::Vector2<float>& cursor, float dt)
{
    if (!mGameModesWidget)
        return;
    // Only the page the player is on shows hints.
    const char* hovered = nullptr;
    // A disabled page leaves hovered null, so its hints fade out while it turns away. The search
    // stops at the first match, so at most one hint grows.
    if (mGameModesWidget->mEnabled)
        for (const char* button : kHintButtons)
            if (isOverButton(button, cursor)) {
                hovered = button;
                break;
            }
    for (const char* button : kHintButtons) {
        AE::ISceneNode* hint = hintNode(button);
        if (!hint)
            continue;
        float alpha = float(hint->getColor().a()) / 255.0f;
        if (button == hovered)
            alpha += kHintFadePerSecond * dt;
        else if (hovered)
            alpha = 0.0f; // a hint fading beside the one under the pointer would overlap it
        else
            alpha -= kHintFadePerSecond * dt;
        // From 0, a dt of 0.125 s adds 0.5, stored as 127 because the cast drops the fraction of
        // 127.5. The clamp comes before the cast, as a value outside 0..1 would not fit the byte.
        hint->setColor(VX::Color::fromBytes(255, 255, 255, std::uint8_t(std::clamp(alpha, 0.0f, 1.0f) * 255.0f)));
    }
}

// The first of two checks before the campaign starts. A failed check shows a message and returns,
// and the message's callback goes on with the next step, so a player for whom both checks fail
// sees two messages in turn and still gets into the game.
void MainMenu::campaignBtnPressed()
{
    if (!isIdleOn(kModesPage))
        return;
    StartableMode* quest = startableMode("QuestGameMode");
    if (quest && !quest->checkBestResults()) {
        showMessage("quest_results_broken", new VX::Function<MainMenu>(this, &MainMenu::checkQuestSaveAndStart));
        return;
    }
    checkQuestSaveAndStart();
}

// Also runs as the callback of the first message, so it relies on campaignBtnPressed for the test
// of page and idle state.
void MainMenu::checkQuestSaveAndStart()
{
    StartableMode* quest = startableMode("QuestGameMode");
    if (quest && !quest->checkSavedGame(0)) {
        showMessage("quest_save_broken", new VX::Function<MainMenu>(this, &MainMenu::startQuestMode));
        return;
    }
    startQuestMode();
}

void MainMenu::startQuestMode()
{
    setState("QuestGameMode");
}

void MainMenu::testsBtnPressed()
{
    if (isIdleOn(kModesPage))
        setState("UnlimitedGameMode");
}

void MainMenu::relaxBtnPressed()
{
    ProfileStats::Data* data = profileData();
    if (!isIdleOn(kModesPage) || !data || !data->mAvailableRelaxMode)
        return;
    StartableMode* relax = startableMode("RelaxGameMode");
    const GameModeProfileInfoInterface* record = data->mGameModesInfoManager.find("RelaxProfileInfo");
    if (relax && record) {
        const GameProperties* properties = GameProperties::getSingletonPtr();
        // The mode is told to continue only when there is a saved game and the profile's data are
        // not reported broken.
        relax->setContinueSavedGame(record->hasSavedGame() && !(properties && properties->isProfileDataBroken()));
        if (record->hasSavedGame()) {
            if (!relax->checkSavedGame(0)) {
                // Withdraws the request made above, so that after the message the mode does not
                // continue the save that failed its check.
                relax->setContinueSavedGame(false);
                showMessage("mode_save_broken", new VX::Function<MainMenu>(this, &MainMenu::startRelaxMode));
                return;
            }
        }
    }
    startRelaxMode();
}

void MainMenu::startRelaxMode()
{
    setState("RelaxGameMode");
}

void MainMenu::btnOptionsPressed()
{
    // Build, then upload, then show: the other handlers that open a window keep the same order, so
    // that its textures are processed before it appears.
    optionsWindow();
    uploadBuiltPanel();
    mOptionsWindow->show();
}

void MainMenu::playBtnPressed()
{
    // Ignored while a turn is running, or a quick second press would start new markers over those
    // still playing.
    if (!isIdleOn(kTitlePage) || pagesTurning())
        return;
    mScene.showGameModesMenu();
    mPage = kModesPage;
    VX::logMessage("PLAY BTN PRTESSED");
    playMarker(pageNode(mMainMenuWidget), "disappear");
    playMarker(pageNode(mGameModesWidget), "appear");
    // Input changes over at once, while the markers are still turning the pages.
    setPageActive(mMainMenuWidget, false);
    setPageActive(mGameModesWidget, true);
}

void MainMenu::exitBtnPressed()
{
    exitQuestion();
    uploadBuiltPanel();
    mAskForExiting->show();
}

// The reverse of playBtnPressed under the same conditions: markers, input and mPage all go back to
// the title page.
void MainMenu::mainMenuBtnPressed()
{
    if (!isIdleOn(kModesPage) || pagesTurning())
        return;
    mScene.showMainMenu();
    mPage = kTitlePage;
    playMarker(pageNode(mMainMenuWidget), "appear");
    playMarker(pageNode(mGameModesWidget), "disappear");
    setPageActive(mMainMenuWidget, true);
    setPageActive(mGameModesWidget, false);
}

// Opens the authors page from the title page or from the options window above it. titleTurning
// keeps it from starting while the title is still moving, its way back from the authors included.
void MainMenu::btnAuthorsPressed()
{
    if (!isIdleOn(kTitlePage) || titleTurning())
        return;
    authorsWidget();
    uploadBuiltPanel();
    // From the options window the page takes the window's place, and Back brings the window again.
    mAuthorsFromOptions = mOptionsWindow && isShown(mOptionsWindow->getWidget());
    if (mAuthorsFromOptions)
        mOptionsWindow->getWidget()->hide();
    mAuthorsWidget->show();
    // Rewound to 0 before it plays, so a second visit starts from the beginning.
    if (AE::ISceneNode* authors = getWidgetScene(mAuthorsWidget)) {
        authors->setTime(0.0f, true);
        authors->play(true);
        playMarker(authors, "appear");
    }
    playMarker(pageNode(mMainMenuWidget), "disappear");
    mScene.showAuthors();
    mPage = kAuthorsPage;
}

// Brings the title back with its own marker, appear_from_authors, and reopens the options window
// if the authors were reached from there. mAuthorsFromOptions is cleared at the end, so it holds
// for one visit only.
void MainMenu::btnBackFromAuthorsPressed()
{
    if (!isIdleOn(kAuthorsPage) || !mAuthorsWidget || titleTurning())
        return;
    playMarker(getWidgetScene(mAuthorsWidget), "disappear");
    mAuthorsWidget->hide();
    playMarker(pageNode(mMainMenuWidget), "appear_from_authors");
    mScene.hideAuthors();
    mPage = kTitlePage;
    if (mAuthorsFromOptions && mOptionsWindow)
        mOptionsWindow->show();
    mAuthorsFromOptions = false;
}

void MainMenu::btnStatsAndAchievPressed()
{
    // Built at its first opening, kept until the menu unloads: its panel and badges are the largest
    // textures the menu would otherwise hold for a window most visits never open.
    if (!mAchievementsWindow) {
        // Needs no buildPanel, since the window's constructor binds and unbinds its own commands.
        mAchievementsWindow = std::make_unique<AchievRatingStatsWnd>(this);
        uploadBuiltPanel();
    }
    mAchievementsWindow->show();
}

void MainMenu::btnSelectPlayerPressed()
{
    profilesWindow();
    uploadBuiltPanel();
    mProfilesWindow->show();
}

void MainMenu::puzzleBtnPressed()
{
    // The availability flag is tested here too, although updateGameModeButtons disables the button
    // of a locked mode.
    ProfileStats::Data* data = profileData();
    if (isIdleOn(kModesPage) && data && data->mAvailablePuzzleMode)
        setState("PuzzleGameModeState");
}

void MainMenu::btnOkAskExitingPressed()
{
    if (gApplication)
        gApplication->requestQuit();
}

void MainMenu::btnCancelAskExitingPressed()
{
    if (mAskForExiting)
        mAskForExiting->hide();
}

// Starts variant 1..4 in one of three ways: a save that fails its check leads to a message and
// then a new game, a variant already started leads to the question whether to continue, and one
// not yet started goes straight to a new game. Argument 3, for example, reads entry 2 of kVariants
// and checks saved game 2.
void MainMenu::unlimitedBtnPressed(int variant)
{
    ProfileStats::Data* data = profileData();
    if (!isIdleOn(kModesPage) || !data || variant < 1 || variant > 4)
        return;
    const Variant& chosen = kVariants[variant - 1];
    if (!(data->*chosen.available))
        return;
    StartableMode* unlimited = startableMode("UnlimitedGameMode");
    // Without a mode object there is nothing to check, and the save counts as valid.
    const bool valid = !unlimited || unlimited->checkSavedGame(variant - 1);
    if (!valid)
        showMessage("mode_save_broken", new VX::Function<MainMenu>(this, &MainMenu::restartGameBtnPressed));
    else if (data->*chosen.started && valid) {
        continueQuestion();
        uploadBuiltPanel();
        mConfirmContinue->show();
    }
    else
        restartGameBtnPressed();
}

void MainMenu::continueGameBtnPressed()
{
    hideContinueQuestion();
    // Set before setState, so the choice is in place when the mode is entered.
    if (StartableMode* unlimited = startableMode("UnlimitedGameMode"))
        unlimited->setContinueSavedGame(true);
    setState("UnlimitedGameMode");
}

// Serves three routes: the question's restart command, the callback of the broken-save message and
// the first start of a variant. On the last two the question may never have been built, which
// hideContinueQuestion allows for.
void MainMenu::restartGameBtnPressed()
{
    hideContinueQuestion();
    if (StartableMode* unlimited = startableMode("UnlimitedGameMode"))
        unlimited->setContinueSavedGame(false);
    setState("UnlimitedGameMode");
}

void MainMenu::cancelGameBtnPressed()
{
    hideContinueQuestion();
}

void MainMenu::hideContinueQuestion()
{
    // A variant not started before begins without the question having been built.
    if (mConfirmContinue)
        mConfirmContinue->hide();
}
