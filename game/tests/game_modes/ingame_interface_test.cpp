// The extension's in-game interface on the shipped content: the buttons and the game menu, their
// commands, the menu slowing the field, restarting, hiding the field to see the background, the
// hint window at a level's start and behind the hint button, and the level-end statistics window.
#include "animationeditor/scene_node.h"
#include "application/post_processing/widget_blur_post_process_renderer.h"
#include "game/services/task_manager.h"
#include "core/function.h"
#include "core/lex_binded_function_manager.h"
#include "game/game_field/field_random.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_field/game_field.h"
#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"
#include "game/game_modes/basic_gamefield_extension/gamefield_scores_panel.h"
#include "game/game_modes/basic_gamefield_extension/hint_window.h"
#include "game/game_modes/basic_gamefield_extension/stats_window.h"
#include "game/game_modes/quest/quest_gamefield_extension.h"
#include "game/game_modes/unlimited_mode/unlimited_gamefield_extension.h"
#include "game/windows/options_window.h"
#include "game/profiles_system/game_properties.h"
#include "game/window_scene.h"
#include "interface_widgets.h"
#include "shipped_profile_test.h"
#include "support/button_plates.h"
#include "support/ui_clicks.h"
#include "ui/ui_button.h"
#include "ui/ui_label.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

#include "core_capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// One step of game time at 60 frames a second. run() turns seconds into a number of these steps.
constexpr float kFrame = 1.0f / 60.0f;

// Counts its calls into a counter that outlives it, and says when it is deleted.
struct CountingCall : VX::IFunction
{
    // The destructor reports through the flag, so a test can see the exact moment at which the
    // mode lets go of a callback it was given.
    CountingCall(int& calls, bool& deleted) : mCalls(calls), mDeleted(deleted) {}
    ~CountingCall() override { mDeleted = true; }
    void call() override { ++mCalls; }
    int& mCalls;
    bool& mDeleted;
};

// The relax mode's extension keeps its menu open on restart.
struct RelaxLike : BasicGameFieldExtension
{
    // Nothing but the name differs from the base, and that is enough to change what
    // restartBtnPressed() does with the menu.
    std::string getName() const override { return "RelaxGamefieldExtension"; }
};

// Holds one running mode and steps it by hand. start() loads a level and brings it to where its
// elements run, frame() and run() let time pass, and the inherited click() presses buttons by
// name.
class IngameInterface : public game_test::ShippedProfileTest, protected game_test::UiClicks
{
protected:
    void SetUp() override
    {
        ShippedProfileTest::SetUp();
        if (IsSkipped())
            return;
        // A fixed seed gives the same field on each run. TearDown takes it back, so tests that run
        // later in the same process draw freely again.
        FieldRandom::useFixedSeed(20261214u);
    }
    void TearDown() override
    {
        // There is no mode when the base skipped the test. Otherwise its resources are unloaded
        // before it is destroyed, while the task manager it was loaded with still exists.
        if (mode)
            mode->unloadResources();
        mode.reset();
        ShippedProfileTest::TearDown();
        FieldRandom::useFixedSeed(std::nullopt);
    }

    // A mode of kind T on our first level, its field fully shown and the level's elements running
    // (its hint was seen before, unless `withHint`).
    template <class T = BasicGameFieldExtension> void start(bool withHint = false)
    {
        // The assignment destroys a mode left from an earlier start(), so a test that changes
        // modes has to call unloadResources() on the old one first.
        mode = std::make_unique<T>();
        mode->loadResources(&tasks);
        // A failed assertion leaves only this function, which is why callers wrap start() in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(mode->loadLevel("level_puzzle_1_1_xml"));
        // Set between loading and activating, so that the value in force when the level begins is
        // the one the test asked for.
        mode->mShowLevelHint = withHint;
        mode->activate();
        // With a hint the elements wait for the player's click, so the loop below would run to its
        // limit and fail.
        if (withHint)
            return;
        // mCanHideGamefield turns true once the elements have started. The limit of 600 frames, 10
        // s of game time, turns a level that never starts into a failure instead of an endless
        // loop.
        for (int i = 0; i < 600 && !mode->mCanHideGamefield; ++i)
            frame();
        ASSERT_TRUE(mode->mCanHideGamefield) << "the level's elements never started";
    }
    // Moves the mode, its tasks and then its widgets by the same time. A test that calls
    // mode->update() directly leaves out the other two, which keeps an opacity set by hand from
    // being faded on.
    void frame(float dt = kFrame)
    {
        mode->update(dt);
        tasks.update(dt);
        game_test::updateInterfaceWidgets(*mode, dt);
    }
    void run(float seconds)
    {
        // Adding 0.5 rounds to the nearest frame: 0.5 s gives 30 frames, and a product landing
        // just below a whole number is not cut down to one frame less.
        for (int i = 0; i < int(seconds * 60.0f + 0.5f); ++i)
            frame();
    }
    // Reads the widget's state, not its opacity. The state changes with the command itself, so a
    // window counts as closed right after the click, while it is still fading.
    static bool shown(const VX::UIWidget* widget) { return widget->getStateName() != "onHide"; }

    TaskManager tasks;
    std::unique_ptr<BasicGameFieldExtension> mode;
};

TEST_F(IngameInterface, TheWidgetsAreBuiltHiddenForTheModeToDrawAndTheirCommandsStayWithThem)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // All three exist as soon as the level runs, but in the hidden state; showInterface() is what
    // brings the buttons up.
    for (VX::UIWidget* widget : {mode->mMenuButtonWidget, mode->mHintButtonWidget, mode->mGameMenuWidget})
    {
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->mManualRendering) << widget->getName();
        EXPECT_FALSE(shown(widget)) << widget->getName();
    }
    ASSERT_NE(mode->mOptionsWnd, nullptr);
    // The command names are looked up while the window descriptions load and are gone afterwards.
    // The clicks below still work because each button keeps the command it was bound to.
    EXPECT_EQ(VX::LexBindedFunctionManager::getSingleton()->findBinder("btnMenuPressed"), nullptr)
        << "registered only while the descriptions load";

    mode->showInterface();
    run(0.5f);
    EXPECT_TRUE(shown(mode->mMenuButtonWidget));
    EXPECT_TRUE(mode->mScoresPanel->isShown());
    click(mode->mMenuButtonWidget, "MenuButton");
    EXPECT_TRUE(shown(mode->mGameMenuWidget));
    // Opening the menu changes both flags in opposite directions, and resuming must put both back.
    EXPECT_FALSE(mode->mPlaying);
    EXPECT_TRUE(mode->mPaused);
    run(0.5f);
    EXPECT_FLOAT_EQ(mode->getMenusAlpha(), 1.0f);

    // The options open over the game menu without closing it, so the resume button can still be
    // pressed afterwards.
    click(mode->mGameMenuWidget, "button_options");
    EXPECT_TRUE(shown(mode->mOptionsWnd->getWidget()));
    click(mode->mGameMenuWidget, "button_resume");
    EXPECT_FALSE(shown(mode->mGameMenuWidget));
    EXPECT_TRUE(mode->mPlaying);
    EXPECT_FALSE(mode->mPaused);
}

TEST_F(IngameInterface, TheGameMenuSlowsTheFieldByItsOpacityAndAMenuStopsItWithTheStopDelay)
{
    ASSERT_NO_FATAL_FAILURE(start());
    struct Case
    {
        float menuOpacity;
        bool playing;
        float stopDelay;
        float rate;
    };
    // The expected rate is (1 - menu opacity) * (1 - stop delay). The third case gives 0.5 * 0.5 =
    // 0.25, so a step of 0.1 s moves the field by 0.025 s; a stop delay of 1 halts it even with
    // the menu unseen.
    for (const Case c : {Case{0.0f, true, 0.0f, 1.0f}, Case{0.5f, true, 0.0f, 0.5f}, Case{0.5f, false, 0.5f, 0.25f},
                         Case{0.0f, false, 1.0f, 0.0f}})
    {
        SCOPED_TRACE(testing::Message() << c.menuOpacity << " " << c.playing << " " << c.stopDelay);
        mode->mGameMenuWidget->mTransparency = c.menuOpacity;
        mode->mPlaying = c.playing;
        mode->mGameStopDelay = c.stopDelay;
        // The field's click time grows with the time the field is given, so its difference over
        // one update measures the slowed step.
        const float before = mode->mGameField->mLastFieldClickTime;
        mode->update(0.1f);
        EXPECT_NEAR(mode->mGameField->mLastFieldClickTime - before, 0.1f * c.rate, 1e-5f);
    }
}

TEST_F(IngameInterface, RestartClearsTheFailureAndRunsTheCallbackAndTheRelaxMenuStays)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // Reason 1 picks the entry of mLevelFailedAnim that plays. Half a second of frames lets the
    // mode start it.
    mode->mLevelFailed = true;
    mode->mLevelFailReason = 1;
    run(0.5f);
    AE::ISceneNode* failure = mode->mLevelFailedAnim[1].get();
    ASSERT_NE(failure, nullptr);
    // Asserted first, because "not playing" after the restart means something only if the
    // animation was running before.
    ASSERT_TRUE(failure->getChildren().front()->isPlaying());
    mode->btnMenuPressed();

    // The default callback starts the level again.
    mode->restartBtnPressed();
    EXPECT_FALSE(mode->mLevelFailed);
    EXPECT_FALSE(failure->getChildren().front()->isPlaying());
    EXPECT_EQ(mode->mGameField->mAppearancePhase, 1) << "the level appears again";
    EXPECT_EQ(mode->mGamefieldAlpha, 0.0f);
    EXPECT_FALSE(shown(mode->mGameMenuWidget));

    int calls = 0;
    bool deleted = false;
    // From here the mode's own callback takes the place of the default one, and a single press
    // must run it exactly once.
    mode->mRestartCallback = std::make_unique<CountingCall>(calls, deleted);
    mode->restartBtnPressed();
    EXPECT_EQ(calls, 1);

    // The old mode gives up its resources before start() replaces it with one that goes by the
    // relax mode's name.
    mode->unloadResources();
    ASSERT_NO_FATAL_FAILURE(start<RelaxLike>());
    mode->btnMenuPressed();
    mode->restartBtnPressed();
    EXPECT_TRUE(shown(mode->mGameMenuWidget)) << "the relax mode asks before it restarts";
}

TEST_F(IngameInterface, TheOtherButtonTakesTheModesCaptionAndCallback)
{
    ASSERT_NO_FATAL_FAILURE(start());
    int calls = 0;
    bool firstDeleted = false, secondDeleted = false;
    // The mode takes ownership of the callback: setting another one, or null, deletes the one
    // before at once, as the two flags show.
    mode->setOtherButton("MENU_BACK", new CountingCall(calls, firstDeleted));
    auto* caption = dynamic_cast<VX::UILabel*>(mode->mGameMenuWidget->findChild("button_other")->findChild("caption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_FALSE(caption->getText().empty()) << "the key's text";
    EXPECT_NE(caption->getText()[0], u'#');
    mode->btnMenuPressed();
    mode->otherBtnPressed();
    EXPECT_EQ(calls, 1);
    // Pressing the button runs the callback and closes the menu as well.
    EXPECT_FALSE(shown(mode->mGameMenuWidget));
    mode->setOtherButton("", new CountingCall(calls, secondDeleted));
    EXPECT_TRUE(firstDeleted);
    EXPECT_TRUE(caption->getText().empty());
    mode->setOtherButton("", nullptr);
    EXPECT_TRUE(secondDeleted);
    // Without a callback the press does nothing. The count stays at 1, the single press made while
    // the first callback was set.
    mode->otherBtnPressed();
    EXPECT_EQ(calls, 1);
}

// Every button of the interface and its windows holds its caption between its plate's bevelled
// ends; the mode's own button with each mode's caption too.
TEST_F(IngameInterface, EveryButtonsCaptionFitsOnItsPlate)
{
    ASSERT_NO_FATAL_FAILURE(start());
    int buttons = 0;
    std::vector<std::string> overflowing;
    // Buttons without a font caption are passed over and not counted. Names are collected instead
    // of failing at the first one, so a single run lists each button whose caption is too wide.
    const auto check = [&](VX::UIWidget* window) {
        for (VX::UIWidget* button : game_test::buttonsIn(window)) {
            const VX::UILabel* caption = game_test::fontCaption(button);
            if (!caption)
                continue;
            ++buttons;
            if (!game_test::captionFits(*caption))
                overflowing.push_back(button->getName());
        }
    };
    for (VX::UIWidget* window : {mode->mMenuButtonWidget, mode->mHintButtonWidget, mode->mGameMenuWidget,
                                 mode->mHintWindow->getSmallWindow(), mode->mHintWindow->getMainWindow(),
                                 mode->mStatsWindow->getWidget()})
        check(window);
    // Guards against an empty search: if no captions were found, the list of overflowing ones
    // would be empty too and the test would pass without measuring anything.
    EXPECT_GE(buttons, 12) << "every button's caption measured";
    // The mode's own button has its caption set at run time, so it is measured again with each
    // text. The callback plays no part and stays null.
    for (const char* key : {"BACK_TO_BOOK", "BACK_TO_LEVEL_SELECT_MENU"}) {
        mode->setOtherButton(key, nullptr);
        check(mode->mGameMenuWidget->findChild("button_other"));
    }
    EXPECT_TRUE(overflowing.empty()) << testing::PrintToString(overflowing);
}

TEST_F(IngameInterface, TheFieldHidesOnlyWhenFullyShownAndRunningAndBringsTheMusicBackAboveSixTenths)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // The interface is brought up first, so that the hidden buttons and panel further down are a
    // real change.
    mode->showInterface();
    run(0.5f);
    mode->mGamefieldAlpha = 0.94f;
    mode->btnPreviewPressed();
    EXPECT_FALSE(mode->mGamefieldHidden) << "still fading in";
    // With the opacity at its full value, the failed level is the one thing left that can refuse
    // the press.
    mode->mGamefieldAlpha = 1.0f;
    mode->mLevelFailed = true;
    mode->btnPreviewPressed();
    EXPECT_FALSE(mode->mGamefieldHidden) << "the level is over";
    mode->mLevelFailed = false;

    // The limit itself does not count: at a volume of 0.6 nothing is to be restored, at 0.61 the
    // music is marked to come back.
    for (const auto& [music, restore] : {std::pair{0.6f, false}, std::pair{0.61f, true}})
    {
        SCOPED_TRACE(music);
        GameApplication::setMusicVolume(music, 0.0f);
        // The round before left the field hidden, so it is shown again by hand to make the next
        // press hide it. The last round leaves it hidden, which the checks after the loop build
        // on.
        mode->mGamefieldHidden = false;
        mode->mGamefieldAlpha = 1.0f;
        mode->btnPreviewPressed();
        EXPECT_TRUE(mode->mGamefieldHidden);
        EXPECT_EQ(mode->mRestoreMusic, restore);
    }
    // 36 frames let the opacity run down to exactly 0 and the buttons and the panel go with it.
    run(0.6f);
    EXPECT_EQ(mode->mGamefieldAlpha, 0.0f);
    EXPECT_FALSE(shown(mode->mMenuButtonWidget));
    EXPECT_FALSE(shown(mode->mHintButtonWidget));
    EXPECT_FALSE(mode->mScoresPanel->isShown());
    const float clickTime = mode->mGameField->mLastFieldClickTime;
    run(0.5f);
    EXPECT_EQ(mode->mGameField->mLastFieldClickTime, clickTime) << "the hidden field stands still";
}

TEST_F(IngameInterface, TheFourTracksPlayInTurnsWithoutRepeatsAndALevelsOwnTrackAlways)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // A level's own track would be played each time and bypass the playlist, so it is cleared
    // first.
    mode->mGameField->playingTrackId.clear();
    std::vector<std::string> played;
    // 24 calls make six full rounds of four tracks.
    for (int i = 0; i < 24; ++i)
    {
        mode->playGameplayMusic();
        played.push_back(mode->mLastTrack);
    }
    for (std::size_t round = 0; round < played.size(); round += 4)
    {
        // Sorting a round removes its order, so equality with the four names means that each was
        // played exactly once.
        std::vector<std::string> four(played.begin() + std::ptrdiff_t(round), played.begin() + std::ptrdiff_t(round) + 4);
        std::sort(four.begin(), four.end());
        EXPECT_EQ(four, (std::vector<std::string>{"gameplay01_sound", "gameplay02_sound", "gameplay03_sound",
                                                  "gameplay04_sound"}))
            << "each round plays all four";
    }
    // Sorting cannot see the seams. Here entry 4 is compared with entry 3, the last track of one
    // round with the first of the next, where a freshly filled playlist could repeat.
    for (std::size_t i = 1; i < played.size(); ++i)
        EXPECT_NE(played[i], played[i - 1]) << "never one track twice in a row, across the rounds too";

    // The 25th call finds the playlist used up, fills it with four tracks and takes one.
    mode->playGameplayMusic(); // a new round: three tracks left
    const std::vector<std::string> left = mode->mMusicPlaylist;
    ASSERT_EQ(left.size(), 3u);
    // The level's own track may repeat as often as it is asked for. The playlist is neither used
    // nor shortened, so the round goes on later where it stopped.
    mode->mGameField->playingTrackId = "gameplay03_sound";
    for (int i = 0; i < 3; ++i)
    {
        mode->playGameplayMusic();
        EXPECT_EQ(mode->mLastTrack, "gameplay03_sound");
    }
    EXPECT_EQ(mode->mMusicPlaylist, left) << "the level's own track leaves the playlist alone";
    // A playlist holding only the track just played plays it (nothing else is left).
    mode->mGameField->playingTrackId.clear();
    // The last track played was this one too, so the rule against repeats would leave nothing to
    // choose. It gives way and the track plays again.
    mode->mMusicPlaylist = {"gameplay03_sound"};
    mode->playGameplayMusic();
    EXPECT_EQ(mode->mLastTrack, "gameplay03_sound");
}

TEST_F(IngameInterface, ALevelsHintOpensWhenTheFieldHasAppearedAndTheElementsWaitUntilItHasFadedOut)
{
    ASSERT_NO_FATAL_FAILURE(start(true));
    VX::UIWidget* small = mode->mHintWindow->getSmallWindow();
    // Waits at most 10 s for appearance phase 3, when the field has fully appeared. The window is
    // expected one frame after that.
    for (int i = 0; i < 600 && mode->mGameField->mAppearancePhase != 3; ++i)
        frame();
    ASSERT_EQ(mode->mGameField->mAppearancePhase, 3);
    frame();
    EXPECT_TRUE(shown(small));
    EXPECT_FALSE(mode->mPlaying);
    EXPECT_TRUE(mode->mPaused);
    // Three seconds pass without a click: time alone must not start the elements while the hint is
    // open.
    run(3.0f);
    EXPECT_FALSE(mode->mCanHideGamefield) << "the elements wait for the player";
    EXPECT_FALSE(levelElements(mode->mGameField)->mActivated);

    // The click resumes play at once, but the elements wait for the fade-out, so up to 2 s of
    // frames follow before they are checked.
    click(small, "start");
    EXPECT_TRUE(mode->mPlaying);
    EXPECT_FALSE(mode->mPaused);
    for (int i = 0; i < 120 && !mode->mCanHideGamefield; ++i)
        frame();
    EXPECT_TRUE(mode->mCanHideGamefield) << "the elements start once the window has gone";
    EXPECT_FALSE(shown(small));

    // The window held the level's own hint; a level without one leaves it empty.
    AE::ISceneNode* attach = getWidgetScene(small)->findByPath("/root_group/help_scene_attach_node");
    ASSERT_NE(attach, nullptr);
    EXPECT_EQ(mode->mHintSceneName, "level_hint_swap_xml");
    EXPECT_EQ(attach->getChildren().size(), 1u);
    // Loading another level into the same mode must also clear the copy that the small window held
    // for the first one.
    ASSERT_TRUE(mode->loadLevel("level_goal_timer_xml")); // a test level, without a hint of its own
    EXPECT_EQ(mode->mHintSceneName, "");
    EXPECT_TRUE(attach->getChildren().empty());
}

TEST_F(IngameInterface, TheHintButtonsPagesStopTheLevelAndItsMenusOpacityUntilTheyClose)
{
    ASSERT_NO_FATAL_FAILURE(start());
    mode->showInterface();
    run(0.5f);
    click(mode->mHintButtonWidget, "HintButton");
    VX::UIWidget* pages = mode->mHintWindow->getMainWindow();
    EXPECT_TRUE(shown(pages));
    EXPECT_TRUE(mode->mHintWindow->isOpen());
    EXPECT_EQ(mode->mHintWindow->getPage(), 1);
    EXPECT_FALSE(mode->mPlaying);
    run(0.5f);
    // getMenusAlpha() takes in the hint window as well as the game menu, so the open pages alone
    // bring it to 1.
    EXPECT_FLOAT_EQ(mode->getMenusAlpha(), 1.0f) << "the game menu is closed; the hint counts";
    const float before = mode->mGameField->mLastFieldClickTime;
    mode->update(0.1f);
    EXPECT_EQ(mode->mGameField->mLastFieldClickTime, before) << "the open pages stop the field";

    click(pages, "close");
    EXPECT_FALSE(shown(pages));
    EXPECT_FALSE(mode->mHintWindow->isOpen());
    EXPECT_TRUE(mode->mPlaying);
    const float resumed = mode->mGameField->mLastFieldClickTime;
    mode->update(0.1f);
    // Asks only that the field's time moves again and not by how much, because no frame() has run
    // for the closing window since the click.
    EXPECT_GT(mode->mGameField->mLastFieldClickTime, resumed);
}

TEST_F(IngameInterface, TheStatisticsWindowOpensOnceAtTheLevelsEndAndEveryWayOnCloses)
{
    ASSERT_NO_FATAL_FAILURE(start());
    StatsWindow& stats = *mode->mStatsWindow;
    ASSERT_NE(stats.getWidget(), nullptr);
    EXPECT_FALSE(shown(stats.getWidget()));
    // The window needs its owner and the scores panel before it is shown; the mode is expected to
    // have set both while loading.
    EXPECT_EQ(stats.mOwner, mode.get());
    EXPECT_EQ(stats.mScoresPanel, mode->mScoresPanel);

    // A reference into the profile, so the sums the window adds are read directly. The level's 42
    // s must arrive with the first showStatsWindow() and not again with the second.
    float& totalTime = mProperties->getStats().mData.mTotalStats.mTotalGameTime;
    const float timeBefore = totalTime;
    mode->mGameField->mElapsedLevelTime = 42.0f;
    // Empty statistics carry no stars, so one frame is enough to take the window past the step
    // that handles them.
    stats.setLevelStats(LevelStats(), 0, {});
    mode->showStatsWindow();
    EXPECT_TRUE(shown(stats.getWidget()));
    EXPECT_FLOAT_EQ(totalTime, timeBefore + 42.0f);
    mode->showStatsWindow();
    EXPECT_FLOAT_EQ(totalTime, timeBefore + 42.0f) << "shown already: the level's time counts once";
    frame();
    EXPECT_EQ(stats.getStep(), StatsWindow::kAfterStars) << "the extension runs it: no stars, straight on";

    int restarts = 0;
    bool deleted = false;
    // Four separate ways out of the window, which is opened again before each one. The restart
    // entry puts in a counting callback, so the press is counted instead of starting the level
    // over.
    const std::pair<const char*, std::function<void()>> closers[] = {
        {"restart", [&] {
             mode->mRestartCallback = std::make_unique<CountingCall>(restarts, deleted);
             mode->restartBtnPressed();
         }},
        {"the end hides the interface", [&] { mode->hideInterface(); }},
        {"main menu", [&] { mode->mainMenuBtnPressed(); }},
        {"the level starts again", [&] { mode->reloadLevel(); }},
    };
    for (const auto& [way, close] : closers)
    {
        SCOPED_TRACE(way);
        mode->showStatsWindow();
        ASSERT_TRUE(shown(stats.getWidget()));
        close();
        EXPECT_FALSE(shown(stats.getWidget()));
    }
    EXPECT_EQ(restarts, 1);
}

// Over the blurred level only the scores panel, whose stars fly into the window, stays sharp: a
// sharp menu button beside the window looked usable while the window takes every click.
TEST_F(IngameInterface, TheStatisticsWindowLeavesOnlyTheScoresPanelSharpOverTheBlur)
{
    // Registers the blur renderer before the mode is started, so it hears of each window shown.
    // The destructor removes it while the member still exists, also when a failed assertion leaves
    // the test early.
    struct Listening
    {
        Listening() { VX::UIManager::getSingleton()->addEventListener(&blur); }
        ~Listening() { VX::UIManager::getSingleton()->removeEventListener(&blur); }
        WidgetBlurPostProcessRenderer blur;
    } listening;
    ASSERT_NO_FATAL_FAILURE(start());
    StatsWindow& stats = *mode->mStatsWindow;
    LevelStats result;
    result.mStarsCount = 2;
    stats.setLevelStats(result, 0, {});
    mode->showStatsWindow();
    // One entry means that one window is blurring. Its lists name what is drawn before and after
    // the blur, so a menu button left sharp would show up as a second entry in "after".
    const auto& blurred = listening.blur.getShownStack();
    ASSERT_EQ(blurred.size(), 1u);
    EXPECT_EQ(blurred[0]->widget, stats.getWidget());
    EXPECT_TRUE(blurred[0]->before.empty());
    EXPECT_EQ(blurred[0]->after.size(), 1u) << "the scores panel's drawing and nothing else";
}

// The quest and unlimited modes end a level alike: the help button, the scores panel and the
// menus go and the game stops playing.
TEST_F(IngameInterface, TheQuestAndUnlimitedLevelEndsHideTheWholeInterfaceAndStopPlaying)
{
    const std::pair<const char*, std::function<void()>> modes[] = {
        {"quest", [&] { start<QuestGamefieldExtension>(); }},
        {"unlimited", [&] { start<UnlimitedGamefieldExtension>(); }},
    };
    for (const auto& [name, startMode] : modes) {
        SCOPED_TRACE(name);
        // The first round has no mode yet; the second must unload the quest mode before start()
        // replaces it.
        if (mode)
            mode->unloadResources();
        ASSERT_NO_FATAL_FAILURE(startMode());
        mode->showInterface();
        run(0.5f);
        // The three preconditions are asserted, so the checks after hideInterface() cannot pass
        // just because the interface never came up.
        ASSERT_TRUE(shown(mode->mHintButtonWidget));
        ASSERT_TRUE(mode->mScoresPanel->isShown());
        ASSERT_TRUE(mode->mPlaying);
        mode->hideInterface();
        run(0.5f);
        EXPECT_FALSE(shown(mode->mHintButtonWidget));
        EXPECT_FALSE(mode->mScoresPanel->isShown());
        EXPECT_FALSE(mode->mPlaying);
        EXPECT_TRUE(mode->mInterfaceHidden && mode->mGamefieldHidden);
    }
}

// A goal display's comets ask for 7 s before the statistics open; the unlimited mode waits too.
TEST_F(IngameInterface, TheUnlimitedLevelEndWaitsTheDelayTheGoalDisplaysAskFor)
{
    ASSERT_NO_FATAL_FAILURE(start<UnlimitedGamefieldExtension>());
    // The cast holds because start() has just made the mode with exactly this type.
    auto& unlimited = static_cast<UnlimitedGamefieldExtension&>(*mode);
    mode->setLevelEndDelay(7.0f);
    mode->mLevelFailed = true;
    // 6.5 s lies beyond the usual 5 s but short of the 7 s asked for, so it tells the two delays
    // apart. One more second brings the count to 7.5 s, past the requested delay.
    run(6.5f);
    EXPECT_LT(unlimited.levelEndTime, unlimited.levelEndDelay) << "the statistics would open at 5 s";
    run(1.0f);
    EXPECT_GT(unlimited.levelEndTime, unlimited.levelEndDelay);
}

} // namespace
