// A scripted player in the puzzle mode on the shipped content, without a window: a level chosen in
// the menu loads on its job, is played by the field's hints until its goal is reached, and its
// result is recorded once, 8 s into the end (the moves left fly into points first): the level's
// record, the stage that opens, the mode that unlocks and the best-result file. A lost level goes back to the menu by itself. The combo
// fire: what a level starts with, the level won without the fire helper, and the fire lines' flame
// after a device reset. Each level's displays laid out apart beside the field.
#include "puzzle_fixture.h"

#include "../../../engine/tests/render/reference_image.h"
#include "game_field/hinted_move.h"

#include "animationeditor/text_scene_node.h"
#include "application/post_processing/game_post_processing_renderer.h"
#include "game/services/task_manager.h"
#include "game/achievements/achievement.h"
#include "game/achievements/game_achievements.h"
#include "game/game_field/chip.h"
#include "game/game_field/effects/combo_system.h"
#include "game/game_field/effects/fire_line_effect.h"
#include "game/game_field/field_random.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/goals/actions_counter_game_element.h"
#include "game/game_field/game_field.h"
#include "game/game_field/swap_field_controller.h"
#include "game/game_modes/basic_gamefield_extension/gamefield_scores_panel.h"
#include "game/game_modes/basic_gamefield_extension/hint_window.h"
#include "game/game_modes/basic_gamefield_extension/stats_window.h"
#include "game/game_modes/puzzle/puzzle_gamefield_extension.h"
#include "game/game_modes/puzzle/puzzle_levels_stats.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "core/random.h"
#include "render/render_data.h"
#include "scene_pixels.h"
#include "text/text_manager.h"
#include "support/failure_banner.h"
#include "support/fire_batch.h"
#include "support/swept_levels.h"
#include "ui/ui_widget.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class PuzzlePlay : public puzzle_test::PuzzleState
{
protected:
    void SetUp() override
    {
        FieldRandom::useFixedSeed(20261214u);
        PuzzleState::SetUp();
    }
    void TearDown() override
    {
        PuzzleState::TearDown();
        FieldRandom::useFixedSeed(std::nullopt);
    }

    PuzzleGamefieldExtension& extension() const { return *mState->getExtension(); }
    GameField& field() const { return *extension().mGameField; }
    void frame()
    {
        mState->update(kFrame);
        mStates->getTaskManager()->update(kFrame);
    }
    void run(float seconds)
    {
        for (int i = 0; i < int(seconds * 60.0f + 0.5f); ++i)
            frame();
    }
    // The player picks a level in the menu; the level has loaded and its field has appeared.
    void play(int stage, int level)
    {
        mMenu->btnStagePressed(stage);
        ASSERT_EQ(mState->mCurrentStage, stage);
        mMenu->btnPlayLevelPressed(level + 1);
        for (int i = 0; i < 600 && mState->getMode() == PuzzleGameModeState::kMenu; ++i)
            frame();
        // The level job ends on its own; waiting for it keeps the frames below in order.
        VX::JobManager::getSingleton()->destroyAllJobs();
        ASSERT_EQ(mState->getMode(), PuzzleGameModeState::kLevel);
        for (int i = 0; i < 600 && !(levelElements(&field()) && levelElements(&field())->mActivated); ++i) {
            // A level's first start shows its hint, which holds the goal until the player closes it.
            if (VX::UIWidget* hint = extension().mHintWindow->getSmallWindow(); hint->mShown) {
                if (!extension().mHintWindow->isSmallWindowClosing())
                    extension().mHintWindow->closeSmallHelpWndBtnPressed();
                hint->update(kFrame);
            }
            frame();
        }
        ASSERT_TRUE(levelElements(&field())->mActivated) << "the level's goal runs";
    }
    // Swaps the pair the field's hint finds, then lets the chain reactions settle (or stops at the
    // frame the goal is reached).
    void move()
    {
        ASSERT_TRUE(game_test::swapHintedPair(field())) << "no move left on the board";
        for (int i = 0; i < 180 && !mState->mLevelCompletedNoted; ++i)
            frame();
    }
    void playUntilWon()
    {
        for (int moves = 0; moves < 80 && !mState->mLevelCompletedNoted; ++moves)
            ASSERT_NO_FATAL_FAILURE(move());
        ASSERT_TRUE(mState->mLevelCompletedNoted) << "the goal was reached";
    }
    static bool shown(const VX::UIWidget* widget) { return widget && widget->getStateName() != "onHide"; }
    void backInTheMenu()
    {
        for (int i = 0; i < 600 && (mState->getMode() != PuzzleGameModeState::kMenu || mState->isShadeRunning()); ++i)
            frame();
        ASSERT_EQ(mState->getMode(), PuzzleGameModeState::kMenu);
    }
};

TEST_F(PuzzlePlay, AWonLevelRecordsItsResultOnceOpensTheNextStageAndWritesTheBestResults)
{
    // Three levels of the first stage done before: this is the fourth.
    for (int level : {0, 2, 3})
        stages().mStages[0].levels[std::size_t(level)].complete = true;
    ASSERT_NO_FATAL_FAILURE(play(0, 1));
    EXPECT_TRUE(extension().mShowLevelHint) << "the hint is for a level's first start";
    EXPECT_TRUE(stages().mStages[0].levels[1].hintWasShown);
    ASSERT_NO_FATAL_FAILURE(playUntilWon());
    EXPECT_EQ(mState->mCompletedStage, 0);
    EXPECT_EQ(mState->mCompletedLevel, 1);

    run(7.5f);
    EXPECT_TRUE(extension().mLevelEndInterfaceHidden) << "hidden at 7 s";
    EXPECT_FALSE(mState->mLevelResultRecorded) << "not before 8 s";
    EXPECT_FALSE(stages().mStages[0].levels[1].complete);
    run(1.0f);
    ASSERT_TRUE(mState->mLevelResultRecorded);

    const PuzzleProperties::Level& record = stages().mStages[0].levels[1];
    EXPECT_TRUE(record.complete);
    EXPECT_GT(record.stats.mPointsCount, 0);
    EXPECT_EQ(record.stats.mPointsCount, extension().mLevelStats.mPointsCount);
    EXPECT_EQ(record.stats.mStarsCount, mState->starsFor(record.stats.mPointsCount));
    EXPECT_EQ(record.stats.mBestPointsCount, record.stats.mPointsCount);
    EXPECT_EQ(record.stats.mBestPlayerName, mProperties->getCurrentProfileName());
    EXPECT_TRUE(stages().mStages[0].completed) << "four complete levels";
    EXPECT_TRUE(stages().mStages[1].available);
    EXPECT_TRUE(mProperties->getStats().mData.mAvailableQueueMode);

    // Recorded once per run, however long the end lasts.
    const std::int32_t points = record.stats.mPointsCount;
    stages().mStages[0].levels[1].stats.mPointsCount = -1;
    run(2.0f);
    EXPECT_EQ(record.stats.mPointsCount, -1);
    stages().mStages[0].levels[1].stats.mPointsCount = points;

    // The best result is on disk for every profile.
    EXPECT_TRUE(mFolder.exists(kPuzzleLevelsStatsFile));
    PuzzleProperties reread;
    reread.loadConfig("puzzle_config_xml");
    ASSERT_EQ(loadPuzzleLevelsStats(reread), 0);
    EXPECT_EQ(reread.mStages[0].levels[1].stats.mBestPointsCount, points);

    mState->backToLevelSelectMenu();
    ASSERT_NO_FATAL_FAILURE(backInTheMenu());
    EXPECT_TRUE(mMenu->getStagePanelScenes()[0] != nullptr);
    AE::ISceneNode* icon = bar("/root_group/stage_1_button/levels_icons/l2");
    EXPECT_TRUE(icon->isEnabled()) << "the menu shows the level complete";
    EXPECT_FALSE(bar("/root_group/stage_2_button/locked")->isEnabled()) << "and the second stage open";
}

TEST_F(PuzzlePlay, ARestartBeforeTheResultRecordsNothingForTheAbandonedRun)
{
    ASSERT_NO_FATAL_FAILURE(play(0, 2));
    ASSERT_NO_FATAL_FAILURE(playUntilWon());
    run(2.0f);
    mState->restartLevel();
    EXPECT_FALSE(extension().mLevelEndStarted);
    EXPECT_FALSE(extension().mShowLevelHint) << "its hint was shown at the first start";
    run(6.0f);
    EXPECT_FALSE(mState->mLevelResultRecorded);
    EXPECT_FALSE(stages().mStages[0].levels[2].complete);
    EXPECT_EQ(mState->getMode(), PuzzleGameModeState::kLevel);
}

TEST_F(PuzzlePlay, ALostLevelGoesBackToTheMenuAfterThreeSecondsEvenWhenItWasWonInTheSameFrame)
{
    ASSERT_NO_FATAL_FAILURE(play(0, 4));
    // A limit ran out in the frame that also reached the goal.
    extension().mLevelFailed = true;
    field().mFinished = true;
    levelElements(&field())->setActive(false);
    frame();
    EXPECT_FALSE(mState->mLevelCompletedNoted) << "the loss wins";
    run(2.8f);
    EXPECT_EQ(mState->getMode(), PuzzleGameModeState::kLevel);
    EXPECT_FALSE(mState->isShadeRunning());
    run(0.3f);
    EXPECT_TRUE(mState->isShadeRunning()) << "on its way back after 3 s";
    ASSERT_NO_FATAL_FAILURE(backInTheMenu());
    EXPECT_FALSE(mState->mLevelResultRecorded);
    EXPECT_FALSE(stages().mStages[0].levels[4].complete);
}

// A lost level says why, then that it is lost, before the stage page comes back.
TEST_F(PuzzlePlay, ALostLevelShowsWhyAndThenLevelFailedBeforeTheStagePage)
{
    ASSERT_NO_FATAL_FAILURE(play(0, 4));
    // As a move limit ends a level.
    extension().mLevelFailed = true;
    extension().mLevelFailReason = 1;
    auto showing = [&](int reason) { return game_test::failureBannerShows(extension(), reason); };
    float why = 0.0f;
    float failed = 0.0f;
    for (int i = 0; i < 600 && !mState->isShadeRunning(); ++i) {
        frame();
        why += showing(1) ? kFrame : 0.0f;
        failed += showing(0) ? kFrame : 0.0f;
        EXPECT_FALSE(showing(0) && showing(1)) << "one banner at a time";
    }
    EXPECT_GE(why, 0.9f) << "the reason, \"Out of moves\"";
    EXPECT_GE(failed, 0.9f) << "then \"Level failed\"";
    ASSERT_NE(extension().mLevelFailedAnim[0], nullptr);
    const auto* caption = dynamic_cast<const AE::TextSceneNode*>(extension().mLevelFailedAnim[0]->findByPath("/level_failed/caption"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getText(), u"FIELD_LEVEL_FAILED") << "its localized key";
    EXPECT_EQ(VX::localizedText("FIELD_LEVEL_FAILED"), u"Level failed");
    ASSERT_NO_FATAL_FAILURE(backInTheMenu());
}

TEST_F(PuzzlePlay, TheGameMenusRestartIsTheModesOwnAndItsOtherButtonLeadsBackToTheLevels)
{
    ASSERT_NO_FATAL_FAILURE(play(0, 1));
    EXPECT_TRUE(shown(extension().mMenuButtonWidget)) << "the level shows its menu button";
    ASSERT_NO_FATAL_FAILURE(playUntilWon());
    click(extension().mMenuButtonWidget, "MenuButton");
    ASSERT_TRUE(shown(extension().mGameMenuWidget));
    click(extension().mGameMenuWidget, "button_other");
    EXPECT_FALSE(shown(extension().mGameMenuWidget));
    ASSERT_NO_FATAL_FAILURE(backInTheMenu());

    // The second level of this visit is won and its result recorded; the game menu's restart then
    // starts a new run of that level, whose result is due again.
    ASSERT_NO_FATAL_FAILURE(play(0, 2));
    ASSERT_NO_FATAL_FAILURE(playUntilWon());
    EXPECT_EQ(mState->mCompletedLevel, 2) << "noted for this run, not kept from the first level";
    run(8.5f);
    ASSERT_TRUE(mState->mLevelResultRecorded);
    click(extension().mMenuButtonWidget, "MenuButton");
    click(extension().mGameMenuWidget, "button_restart");
    EXPECT_FALSE(shown(extension().mGameMenuWidget));
    EXPECT_FALSE(mState->mLevelResultRecorded);
    EXPECT_FALSE(mState->mLevelCompletedNoted);
    EXPECT_FALSE(extension().mLevelEndStarted);
    EXPECT_EQ(field().levelName, PuzzleGameModeState::levelResourceName(0, 2));
    EXPECT_EQ(mState->getMode(), PuzzleGameModeState::kLevel);
    ASSERT_NO_FATAL_FAILURE(playUntilWon());
    run(8.5f);
    EXPECT_TRUE(mState->mLevelResultRecorded);
}

TEST_F(PuzzlePlay, LeavingTheProgramOpensTheGameMenuOnlyOverALevelInPlay)
{
    mState->pauseOnDeactivate();
    EXPECT_EQ(mState->getMode(), PuzzleGameModeState::kMenu);
    EXPECT_FALSE(shown(extension().mGameMenuWidget)) << "not over the level-selection menu";

    ASSERT_NO_FATAL_FAILURE(play(0, 3));
    mState->pauseOnDeactivate();
    ASSERT_TRUE(shown(extension().mGameMenuWidget));
    EXPECT_TRUE(extension().mPaused);
    // Behind the open menu the level stands still.
    const float elapsed = field().mElapsedLevelTime;
    run(1.0f);
    EXPECT_EQ(field().mElapsedLevelTime, elapsed);
    click(extension().mGameMenuWidget, "button_resume");
    EXPECT_FALSE(shown(extension().mGameMenuWidget));
    run(1.0f);
    EXPECT_GT(field().mElapsedLevelTime, elapsed);

    ASSERT_NO_FATAL_FAILURE(playUntilWon());
    frame();
    mState->pauseOnDeactivate();
    EXPECT_FALSE(shown(extension().mGameMenuWidget)) << "not during the level's end";
}

TEST_F(PuzzlePlay, AWonLevelsStatisticsWindowOpensWithTheResultAndItsOkLeadsBackToTheLevels)
{
    // An earlier best result of another player, which this run beats.
    PuzzleProperties::Level& record = stages().mStages[0].levels[5];
    record.stats.mBestPointsCount = 1;
    record.stats.mBestPlayerName = u"Ysolde";
    ASSERT_NO_FATAL_FAILURE(play(0, 5));
    StatsWindow* window = extension().mStatsWindow.get();
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(playUntilWon());
    const float gameTime = mProperties->getStats().mData.mTotalStats.mTotalGameTime;
    run(7.5f);
    EXPECT_FALSE(shown(window->getWidget())) << "not before the result";
    run(1.0f);
    ASSERT_TRUE(mState->mLevelResultRecorded);
    EXPECT_TRUE(shown(window->getWidget()));
    EXPECT_GT(mProperties->getStats().mData.mTotalStats.mTotalGameTime, gameTime) << "the level's time counted";
    EXPECT_EQ(record.stats.mBestPlayerName, mProperties->getCurrentProfileName());

    // The first OK leaves for the levels, with the window's display finished.
    click(window->getWidget(), "ok");
    EXPECT_FALSE(shown(window->getWidget()));
    EXPECT_FALSE(shown(extension().mMenuButtonWidget));
    ASSERT_NO_FATAL_FAILURE(backInTheMenu());
    EXPECT_TRUE(record.complete);

    // The next level starts without the finished scene over its field.
    ASSERT_NO_FATAL_FAILURE(play(0, 6));
    const AE::ISceneNode* finished = extension().mFinishSequence.getScene();
    ASSERT_NE(finished, nullptr);
    EXPECT_FALSE(finished->isPlaying());
    EXPECT_EQ(finished->getMaxCurrentTime(), 0.0f);
}

TEST_F(PuzzlePlay, ALevelStartsWithSomeFireInTheComboIndicatorShortOfItsFirstStage)
{
    ASSERT_NO_FATAL_FAILURE(play(0, 0));
    ComboSystem& combo = *field().mFieldController->mComboSystem;
    ASSERT_TRUE(combo.mLoaded);
    AE::ISceneNode* plaque = combo.mIndicator->findByPath("/root_group/s_zaplata_combo_mode_indicator_psd");
    ASSERT_NE(plaque, nullptr);
    EXPECT_FALSE(plaque->isEnabled()) << "the puzzle shows no plaque under the indicator";
    EXPECT_FLOAT_EQ(combo.mProgress->mValue, 0.3f);
    EXPECT_FLOAT_EQ(combo.mProgress->mTargetValue, 0.3f);
    run(0.5f);
    EXPECT_EQ(combo.mFireStage, 0);

    // Fire gathered in a run is not carried into the restarted one: it starts from the same fire.
    combo.mProgress->mTargetValue = 0.8f;
    run(3.0f);
    ASSERT_EQ(combo.mFireStage, 2);
    mState->restartLevel();
    EXPECT_FLOAT_EQ(combo.mProgress->mValue, 0.3f);
    EXPECT_FLOAT_EQ(combo.mProgress->mTargetValue, 0.3f);
    EXPECT_EQ(combo.mFireStage, 0);
    EXPECT_FALSE(plaque->isEnabled());
}

TEST_F(PuzzlePlay, AWonLevelCountsAsWonWithoutTheFireHelperOnlyWhenThePlayerHadItAndLeftIt)
{
    const Achievement& record = *GameAchievements::getSingleton()->get(GameAchievements::kGameWithoutFireHelper);
    const std::uint32_t before = record.mCounter;
    struct Run
    {
        bool available;
        bool launched;
        std::uint32_t counted;
    };
    // One level won again and again; each restart is a new run with the helper not yet launched.
    const Run runs[] = {{true, true, 0}, {true, false, 1}, {false, false, 1}};
    ASSERT_NO_FATAL_FAILURE(play(0, 1));
    for (const Run& c : runs) {
        SCOPED_TRACE(testing::Message() << "available " << c.available << ", launched " << c.launched);
        if (&c != &runs[0]) {
            mState->restartLevel();
            EXPECT_FALSE(field().mFireHelperUsed) << "cleared with the level";
        }
        mProperties->getStats().mData.mAvailableFire = c.available;
        field().mFireHelperUsed = c.launched;
        // Each run plays on the board the last one left: moves enough to win on any of them.
        levelElements(&field())->find<ActionsCounterGameElement>()->mActionsCount = 60;
        ASSERT_NO_FATAL_FAILURE(playUntilWon());
        run(8.5f);
        ASSERT_TRUE(mState->mLevelResultRecorded);
        EXPECT_EQ(record.mCounter - before, c.counted);
    }
}

// The rectangle a node's sprite covers on screen, through its own scale and its parents'.
std::pair<VX::Vector2<float>, VX::Vector2<float>> drawnRect(const AE::ISceneNode& node)
{
    return {node.getWorldMatrix().transformPoint({0.0f, 0.0f}), node.getWorldMatrix().transformPoint(node.getSize())};
}

bool apart(const std::pair<VX::Vector2<float>, VX::Vector2<float>>& a,
           const std::pair<VX::Vector2<float>, VX::Vector2<float>>& b)
{
    return a.second.x <= b.first.x || b.second.x <= a.first.x || a.second.y <= b.first.y || b.second.y <= a.first.y;
}

TEST_F(PuzzlePlay, TheScorePanelSitsLowerLeftClearOfTheFieldTheButtonsAndTheComboIndicator)
{
    // With the fire the combo indicator shows too.
    mProperties->getStats().mData.mAvailableFire = true;
    ASSERT_NO_FATAL_FAILURE(play(0, 0));
    run(0.5f);
    AE::ISceneNode* plate = extension().mScoresPanel->getScene()->findByPath("/root_group/window/panel");
    ASSERT_NE(plate, nullptr);
    const auto panel = drawnRect(*plate);
    SCOPED_TRACE(testing::Message() << "panel (" << panel.first.x << ", " << panel.first.y << ")-(" << panel.second.x
                                    << ", " << panel.second.y << ")");
    EXPECT_GE(panel.first.x, 0.0f);
    EXPECT_LT(panel.second.x, field().cellTopLeft(0.0f, 1.0f).x) << "left of the field";
    EXPECT_GT(panel.first.y, 480.0f) << "in the lower half";
    for (const auto& [window, name] : {std::pair{extension().mHintButtonWidget, "HintButton"},
                                       std::pair{extension().mMenuButtonWidget, "MenuButton"}}) {
        const VX::UIWidget* face = window->findChild(std::string(name) + "_face");
        ASSERT_NE(face, nullptr) << name;
        const VX::Vector2<float> at = face->getAbsolutePosition();
        EXPECT_TRUE(apart(panel, {at, at + face->getSize()})) << name;
    }
    // Every part of the indicator that shows.
    std::vector<const AE::ISceneNode*> nodes{field().mFieldController->mComboSystem->mIndicator.get()};
    int parts = 0;
    while (!nodes.empty()) {
        const AE::ISceneNode* node = nodes.back();
        nodes.pop_back();
        if (!node->isEnabled())
            continue;
        if (node->getSize().x > 0.0f && node->getSize().y > 0.0f) {
            ++parts;
            EXPECT_TRUE(apart(panel, drawnRect(*node))) << node->getName();
        }
        for (const AE::ISceneNode* child : node->getChildren())
            nodes.push_back(child);
    }
    EXPECT_GT(parts, 2);
}

// The puzzle state on an off-screen device.
class PuzzleDevice : public PuzzlePlay
{
protected:
    void beforeLoad() override { ASSERT_NO_FATAL_FAILURE(openOffscreen(640, 480)); }

    // Drawn twice: the first frame after a reset makes the scene's targets again.
    std::vector<std::uint32_t> draw(const std::function<void()>& what)
    {
        VX::test::drawFrame(*mRender, what);
        return VX::test::drawFrame(*mRender, what);
    }
};

TEST_F(PuzzleDevice, ADeviceResetRedrawsTheFireLinesFlameThatTheyDrawFrom)
{
    ASSERT_NO_FATAL_FAILURE(play(0, 0));
    FireLineEffect& lines = *field().mFireLineEffect;
    draw([&] { lines.draw(); });
    ASSERT_TRUE(lines.mInitialized);
    game_test::launchColourBombLines(lines, field());
    ASSERT_EQ(lines.mActiveGroups.size(), 1u);
    run(0.3f);
    draw([&] { lines.draw(); });

    const auto linesOnly = [&] {
        game_test::drawFirstBatchLines(*mRender, lines);
        mRender->flush();
    };
    const std::vector<std::uint32_t> before = draw(linesOnly);
    ASSERT_GT(VX::test::litPixels(before), 1000u) << "the lines show their flame";

    // As the frame after a reset runs it: the state redraws its targets first.
    mRender->reset();
    VX::test::drawFrame(*mRender, [&] { mState->onDeviceReset(); });
    const std::vector<std::uint32_t> after = draw(linesOnly);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_LT(VX::test::differingPixels(before, after), before.size() / 200) << "the flame is back in the target";
}

// The stage page as a player reads it: every tile with its three star places, the stars won in
// them, and the hint of the tile under the pointer (the first row's last) in the gap below it,
// clear of the tile beneath; then a lost level's "Level failed" over its field.
TEST_F(PuzzleDevice, TheStagePageAndALostLevelAsAPlayerSeesThem)
{
    for (const auto& [level, stars] : {std::pair{0, 2}, std::pair{2, 1}}) {
        stages().mStages[0].levels[std::size_t(level)].complete = true;
        stages().mStages[0].levels[std::size_t(level)].stats.mStarsCount = stars;
    }
    mMenu->refresh();
    for (int i = 0; i < 60; ++i) {
        frame();
        for (VX::UIWidget* window : {mMenu->getScrollAreaWindow(), mMenu->getStagesWindow()})
            window->update(kFrame);
    }
    const VX::Vector2<float> fourth = tile(0, "/root_group/button_level4/ramka")->getWorldPosition();
    mMenu->updateHints(fourth + VX::Vector2<float>(100.0f, 100.0f), 1.0f);
    ASSERT_EQ(tile(0, "/root_group/button_level4/hint")->getColor().a(), 255);
    // The panels pass the hint's colour on to its nodes as a frame does.
    for (VX::UIWidget* window : {mMenu->getScrollAreaWindow(), mMenu->getStagesWindow()})
        window->update(kFrame);
    std::uint32_t width = 0, height = 0;
    const std::vector<std::uint32_t> page = draw([&] {
        for (VX::UIWidget* window : {mMenu->getScrollAreaWindow(), mMenu->getStagesWindow()})
            window->clearRenderedTree();
        mState->render();
    });
    VX::test::readScene(*mRender, &width, &height);
    EXPECT_TRUE(VX::test::matchesReference("puzzle_stage_page", page, width, height, 8));

    ASSERT_NO_FATAL_FAILURE(play(0, 4));
    extension().mLevelFailed = true;
    extension().mLevelFailReason = 1;
    // Until the reason's banner gives way to the plain loss.
    for (int i = 0; i < 600 && extension().mLevelFailedTime < BasicGameFieldExtension::kFailureReasonTime; ++i)
        frame();
    run(0.8f);
    ASSERT_EQ(mState->getMode(), PuzzleGameModeState::kLevel);
    ASSERT_FALSE(mState->isShadeRunning());
    const std::vector<std::uint32_t> lost = draw([&] { mState->render(); });
    EXPECT_TRUE(VX::test::matchesReference("puzzle_level_failed", lost, width, height, 8));
}

// A level of each later stage in play over the stage's own backdrop, with its kind: the level chosen
// in the menu (open to a player who reached it), its hint closed, a second of frames drawn as the game
// draws them (the drawing tells the field how far it has come into view).
struct StageLevel
{
    int stage;
    int level;
};

class PuzzleStagePixels : public PuzzleDevice, public testing::WithParamInterface<StageLevel>
{
protected:
    void beforeLoad() override
    {
        PuzzleDevice::beforeLoad();
        // The backdrop behind the field is drawn through the game's post-processing.
        mPost = std::make_unique<GamePostProcessingRenderer>();
        mPost->loadShaders();
        VX::seedRand15(7u);
    }
    void TearDown() override
    {
        // While the device stands.
        if (mPost)
            mPost->releaseShaders();
        mPost.reset();
        PuzzleDevice::TearDown();
    }

    std::unique_ptr<GamePostProcessingRenderer> mPost;
};

TEST_P(PuzzleStagePixels, ALevelOfTheStageInPlayOverItsBackdrop)
{
    const int stage = GetParam().stage;
    ASSERT_LT(stage, stages().getStageCount());
    stages().mStages[std::size_t(stage)].available = true;
    stages().mStages[std::size_t(stage)].levels[std::size_t(GetParam().level)].available = true;
    ASSERT_NO_FATAL_FAILURE(play(stage, GetParam().level));
    for (int i = 0; i < 60; ++i) {
        frame();
        VX::test::playFrame(*mRender, [&] { mState->render(); });
    }
    ASSERT_FALSE(mState->mLevelCompletedNoted);
    const std::vector<std::uint32_t> inPlay = draw([&] { mState->render(); });
    std::uint32_t width = 0, height = 0;
    VX::test::readScene(*mRender, &width, &height);
    EXPECT_TRUE(VX::test::matchesReference("puzzle_stage_" + std::to_string(stage + 1) + "_in_play", inPlay, width,
                                           height, 8));
}

// Stage 3's flurn bank and closing window (its eighth level), stage 4's hidden medallion and key,
// stage 5's bells, stage 6's shrinking zone.
INSTANTIATE_TEST_SUITE_P(LaterStages, PuzzleStagePixels,
                         testing::Values(StageLevel{2, 7}, StageLevel{3, 0}, StageLevel{4, 4}, StageLevel{5, 0}),
                         [](const testing::TestParamInfo<StageLevel>& info) {
                             return "stage_" + std::to_string(info.param.stage + 1);
                         });

// Every puzzle level in play, each of its elements drawn alone: in the column left of the field no
// pixel is lit by two elements, and none lies under the score panel or the Help and Menu buttons.
// Levels still waiting for their displays to be moved (a listed level laid out apart fails, so the
// list only shrinks): none now.
const std::set<std::string> kWaitingForLayout = {};

class PuzzleLayout : public PuzzleDevice
{
protected:
    // The pixels an element lights in the column, one byte each (the scene's size).
    std::vector<std::uint8_t> columnPixels(IGameElement& element, int columnEnd, std::uint32_t width)
    {
        const std::vector<std::uint32_t> px = draw([&] {
            element.drawBottomLayers();
            element.drawMiddleLayers();
            element.drawTopLayers();
        });
        std::vector<std::uint8_t> lit(px.size(), 0);
        for (std::size_t i = 0; i < px.size(); ++i) {
            const std::uint32_t p = px[i];
            const auto brightest = std::max({(p >> 16) & 0xFFu, (p >> 8) & 0xFFu, p & 0xFFu});
            lit[i] = int(i % width) < columnEnd && brightest > 24u;
        }
        return lit;
    }
};

TEST_F(PuzzleLayout, EachLevelsDisplaysStandApartInTheColumnLeftOfTheField)
{
    using Rect = std::pair<VX::Vector2<float>, VX::Vector2<float>>;
    std::vector<std::pair<int, int>> levels;
    for (int stage = 0; stage < stages().getStageCount(); ++stage)
        for (int level = 0; level < 8; ++level)
            levels.emplace_back(stage, level);
    // Thinned, the sweep still draws every element type of the stages (swept_levels.h); where the
    // displays stand is the same in every build, and the plain build looks at every level.
    const auto resource = [](const std::pair<int, int>& at) {
        return PuzzleGameModeState::levelResourceName(at.first, at.second);
    };
    for (const auto& [stage, level] : game_test::sweptLevels(levels, resource)) {
        const std::string name = std::to_string(stage + 1) + "_" + std::to_string(level + 1);
        SCOPED_TRACE("level " + name);
        const bool waiting = kWaitingForLayout.count(name) != 0;
        std::size_t overlaps = 0;
        stages().mStages[std::size_t(stage)].available = true;
        stages().mStages[std::size_t(stage)].levels[std::size_t(level)].available = true;
        ASSERT_NO_FATAL_FAILURE(play(stage, level));
        run(1.0f); // the displays faded in

        std::uint32_t width = 0, height = 0;
        VX::test::readScene(*mRender, &width, &height);
        const float scale = float(width) / 1280.0f; // the virtual screen
        const int columnEnd = int(field().cellTopLeft(0.0f, 1.0f).x * scale);
        std::vector<std::pair<std::string, Rect>> furniture;
        if (AE::ISceneNode* plate = extension().mScoresPanel->getScene()->findByPath("/root_group/window/panel"))
            furniture.emplace_back("the score panel", drawnRect(*plate));
        for (const auto& [window, name] : {std::pair{extension().mHintButtonWidget, "HintButton"},
                                           std::pair{extension().mMenuButtonWidget, "MenuButton"}})
            if (const VX::UIWidget* face = window->findChild(std::string(name) + "_face")) {
                const VX::Vector2<float> at = face->getAbsolutePosition();
                furniture.emplace_back(name, Rect{at, at + face->getSize()});
            }
        ASSERT_EQ(furniture.size(), 3u);

        std::vector<std::pair<std::string, std::vector<std::uint8_t>>> shown;
        for (const auto& element : levelElements(&field())->elements()) {
            std::vector<std::uint8_t> lit = columnPixels(*element, columnEnd, width);
            if (std::find(lit.begin(), lit.end(), 1) == lit.end())
                continue;
            const std::string what = element->getTypeName() + " \"" + element->name + "\"";
            for (const auto& [other, pixels] : shown) {
                std::size_t both = 0;
                for (std::size_t i = 0; i < lit.size(); ++i)
                    both += lit[i] && pixels[i];
                overlaps += both;
                if (!waiting) {
                    EXPECT_EQ(both, 0u) << what << " over " << other;
                }
            }
            for (const auto& [part, rect] : furniture) {
                std::size_t under = 0;
                for (int y = int(rect.first.y * scale); y < int(rect.second.y * scale) && y < int(height); ++y)
                    for (int x = std::max(int(rect.first.x * scale), 0); x < int(rect.second.x * scale) && x < int(width); ++x)
                        under += y >= 0 && lit[std::size_t(y) * width + std::size_t(x)];
                overlaps += under;
                if (!waiting) {
                    EXPECT_EQ(under, 0u) << what << " under " << part;
                }
            }
            shown.emplace_back(what, std::move(lit));
        }
        EXPECT_FALSE(shown.empty()) << "every level shows its goal beside the field";
        if (waiting) {
            EXPECT_GT(overlaps, 0u) << "lays out apart now: take it off kWaitingForLayout";
        }
        mState->backToLevelSelectMenu();
        ASSERT_NO_FATAL_FAILURE(backInTheMenu());
    }
}

} // namespace

namespace {

// A stage's levels played one after another in one run of the mode, each picked in the menu: a
// level starts with its goals open and nothing scored, and ends by its own goals (won, with points)
// or its own limit; then the menu again.
TEST_F(PuzzlePlay, TheFirstStagesLevelsPlayedOneAfterAnotherEachStartOpenAndEndByTheirOwnGoals)
{
    for (int level = 0; level < 7; ++level) {
        SCOPED_TRACE(testing::Message() << "level 1-" << level + 1);
        ASSERT_NO_FATAL_FAILURE(play(0, level));
        EXPECT_FALSE(extension().mLevelFailed) << "lost before it began";
        EXPECT_FALSE(extension().isLevelGoalReached()) << "ended before it began";
        EXPECT_EQ(field().mGamePoints, 0u);
        bool open = false;
        for (const auto& element : levelElements(&field())->elements()) {
            const float progress = element->getProgress();
            EXPECT_FALSE(progress > 0.0f && progress < 1.0f) << element->name << " starts at " << progress;
            open = open || progress < 1.0f;
        }
        EXPECT_TRUE(open) << "no goal to reach";
        int moves = 0;
        for (; moves < 100 && !extension().isLevelGoalReached(); ++moves) {
            // Without a move the field mixes: the player waits.
            if (!game_test::swapHintedPair(field())) {
                run(5.0f);
                continue;
            }
            for (int i = 0; i < 180 && !extension().isLevelGoalReached(); ++i)
                frame();
        }
        ASSERT_TRUE(extension().isLevelGoalReached()) << "the level did not end";
        if (extension().mLevelFailed) {
            const auto* limit = levelElements(&field())->find<ActionsCounterGameElement>();
            EXPECT_TRUE(!limit || limit->mActionsCount == 0) << "lost with moves left";
            ASSERT_NO_FATAL_FAILURE(backInTheMenu());
            continue;
        }
        EXPECT_GT(moves, 0) << "won without a move";
        run(8.5f);
        ASSERT_TRUE(mState->mLevelResultRecorded);
        EXPECT_GT(stages().mStages[0].levels[std::size_t(level)].stats.mPointsCount, 0) << "won without points";
        mState->backToLevelSelectMenu();
        ASSERT_NO_FATAL_FAILURE(backInTheMenu());
    }
}

} // namespace
