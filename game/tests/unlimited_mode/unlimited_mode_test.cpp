// The unlimited mode on the shipped content without a window: a variant's level on its background,
// the hint of a profile's first game, the end of a game entering the top table once, the game saved
// when left running and continued, and a damaged save reported before a fresh game.
#include "game/game_modes/unlimited_mode/unlimited_game_mode_state.h"

#include "animationeditor/scene_node.h"
#include "core/user_data_folder.h"
#include "game/achievements/achievement.h"
#include "game/achievements/game_achievements.h"
#include "game/game_elements/arcade/unlimited_fire_array.h"
#include "game/game_elements/arcade/unlimited_zuma_queue.h"
#include "game/game_elements/goals/actions_counter_game_element.h"
#include "game/game_field/cell.h"
#include "game/game_field/chip.h"
#include "game/game_field/effects/combo_system.h"
#include "game/game_field/swap_field_controller.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_modes/basic_gamefield_extension/gamefield_scores_panel.h"
#include "game/game_modes/basic_gamefield_extension/hint_window.h"
#include "game/game_modes/basic_gamefield_extension/stats_window.h"
#include "game/game_modes/unlimited_mode/unlimited_gamefield_extension.h"
#include "game/windows/message_wnd.h"
#include "game/save_game/save_game_files.h"
#include "game/top_system/top_system.h"
#include "ui/ui_widget.h"

#include "../support/mode_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

class UnlimitedMode : public game_test::ModeFixture
{
protected:
    void SetUp() override
    {
        ModeFixture::SetUp();
        if (IsSkipped())
            return;
        mUnlimited = dynamic_cast<UnlimitedGameModeState*>(mStates->getState("UnlimitedGameMode"));
        ASSERT_NE(mUnlimited, nullptr);
        mTops.loadConfig();
        ASSERT_EQ(mTops.mTopsList.size(), 4u);
        data().mAvailableQueueMode = true;
    }
    GameField& field() { return *mUnlimited->getExtension()->mGameField; }
    UnlimitedGamefieldExtension& extension() { return *mUnlimited->getExtension(); }

    // The queue variant from the menu's page of modes.
    void clickQueue()
    {
        openMenu();
        click(mMenu->getMainMenuWidget(), "menu_play");
        click(mMenu->getGameModesWidget()->findChild("button_unlimited_queue"), "btn");
    }
    std::string saveFile()
    {
        std::string folder;
        EXPECT_EQ(VX::getUserDataFolder(kSaveGameSubFolder, folder), 0);
        return folder + "unlim_que_progress_" + std::to_string(mProperties->getCurrentProfileId()) + ".dat";
    }
    int chipsOnField() { return chipsOn(field()); }

    TopSystem mTops;
    UnlimitedGameModeState* mUnlimited = nullptr;
};

TEST_F(UnlimitedMode, AVariantPlaysItsLevelOnItsBackgroundAndOnlyTheFirstGameOpensTheHint)
{
    clickQueue();
    EXPECT_EQ(mUnlimited->variant, 1);
    EXPECT_FALSE(mUnlimited->continueSavedGame);
    enter("UnlimitedGameMode");
    EXPECT_EQ(field().levelName, "unlimited_queue_xml");
    ASSERT_NE(mUnlimited->getBackground(), nullptr);
    EXPECT_EQ(extension().topTableIndex, 1);
    EXPECT_TRUE(extension().mShowLevelHint);
    EXPECT_TRUE(data().mQueueModeHintShowed);
    EXPECT_TRUE(data().mStartedQueueMode);

    // Left while running: saved, still started; the next game of the variant asks first.
    enter("MainMenu");
    EXPECT_TRUE(data().mStartedQueueMode);
    EXPECT_TRUE(std::filesystem::exists(saveFile()));
    click(mMenu->getMainMenuWidget(), "menu_play");
    click(mMenu->getGameModesWidget()->findChild("button_unlimited_queue"), "btn");
    EXPECT_NE(mMenu->getContinueQuestion()->getStateName(), "onHide");
    click(mMenu->getContinueQuestion(), "confirm_continue_restart");
    enter("UnlimitedGameMode");
    EXPECT_FALSE(extension().mShowLevelHint);
}

// The hint window opened at a variant's first game shows the level's own hint, not an empty page.
TEST_F(UnlimitedMode, EveryVariantsLevelNamesItsHint)
{
    for (int variant = 0; variant < 4; ++variant) {
        mUnlimited->setVariant(variant);
        mUnlimited->continueSavedGame = false;
        enter("UnlimitedGameMode");
        EXPECT_EQ(field().levelName, UnlimitedGameModeState::kVariants[variant].level);
        EXPECT_EQ(extension().mHintSceneName, "unlimited_hint_xml") << field().levelName;
        enter("MainMenu");
    }
}

TEST_F(UnlimitedMode, AnEndedGameEntersItsPointsIntoTheVariantsTableOnceAndIsNotSaved)
{
    const TopInfo best = mTops.getBestRecord(1);
    struct Case
    {
        std::uint32_t points;
        bool newBest;
    };
    for (const Case c : {Case{0, false}, Case{std::uint32_t(best.mPoints) + 1000, true}}) {
        SCOPED_TRACE(c.points);
        mUnlimited->setVariant(1);
        mUnlimited->continueSavedGame = false;
        enter("UnlimitedGameMode");
        ASSERT_TRUE(runUntil([&] { return field().mAppearancePhase == 3; }));
        field().mGamePoints = c.points;
        extension().mLevelFailed = true;
        ASSERT_TRUE(runUntil([&] { return extension().levelEndStarted; }));
        // The window compares with the best before this result entered.
        EXPECT_EQ(extension().bestPoints, best.mPoints);
        EXPECT_EQ(extension().mLevelStats.mPointsCount, std::int32_t(c.points));
        EXPECT_EQ(extension().mLevelStats.mBestPointsCount,
                  c.newBest ? std::int32_t(c.points) : std::int32_t(best.mPoints));
        EXPECT_EQ(extension().mLevelStats.mBestPlayerName,
                  c.newBest ? mProperties->getCurrentProfileName() : best.mProfileName);
        // After 3 s the interface goes and play stops.
        ASSERT_TRUE(runUntil([&] { return extension().levelEndInterfaceHidden; }));
        EXPECT_FALSE(shown(extension().mHintButtonWidget));
        EXPECT_FALSE(extension().mPlaying);
        // After its delay the statistics window opens; its first OK leads back to the menu, and a
        // second press as it goes changes nothing.
        ASSERT_TRUE(runUntil([&] { return mUnlimited->isStatsShown(); }));
        StatsWindow* stats = extension().mStatsWindow.get();
        ASSERT_NE(stats, nullptr);
        EXPECT_EQ(stats->getWidget()->getName(), "QuestStatsWindow");
        EXPECT_TRUE(shown(stats->getWidget()));
        stats->okBtnPressed();
        ASSERT_EQ(mStates->getRequestedState(), mStates->getState("MainMenu"));
        stats->okBtnPressed();
        ASSERT_EQ(mStates->getRequestedState(), mStates->getState("MainMenu"));
        settle("MainMenu");
        EXPECT_FALSE(data().mStartedQueueMode) << "an ended game is not continued";
        EXPECT_FALSE(std::filesystem::exists(saveFile()));
    }
    // The winning game stands in the table once, though its end ran for many frames.
    std::size_t entered = 0;
    for (const TopInfo& record : mTops.mTopsList[1]->mRecordsList)
        entered += record.mProfileName == mProperties->getCurrentProfileName() && record.mPoints == best.mPoints + 1000;
    EXPECT_EQ(entered, 1u);
    EXPECT_EQ(mTops.getBestRecord(1).mPoints, best.mPoints + 1000);
}

TEST_F(UnlimitedMode, ContinuingRestoresTheChipsAndThePointsAtOnce)
{
    mUnlimited->setVariant(1);
    enter("UnlimitedGameMode");
    ASSERT_TRUE(runUntil([&] { return field().mAppearancePhase == 3; }));
    field().mGamePoints = 4321;
    const int chips = chipsOnField();
    // Ten quick moves: level 8 of the combo, some ten seconds of it left.
    for (int i = 0; i < 10; ++i)
        field().mFieldController->mComboSystem->raiseComboLevel(nullptr, nullptr);
    enter("MainMenu");

    mUnlimited->continueSavedGame = true;
    enter("UnlimitedGameMode");
    EXPECT_EQ(field().mGamePoints, 4321u);
    EXPECT_EQ(extension().mScoresPanel->mDisplayedScore, 4321.0f);
    EXPECT_TRUE(extension().mCanHideGamefield);
    EXPECT_EQ(chipsOnField(), chips);
    const ComboSystem& combo = *field().mFieldController->mComboSystem;
    EXPECT_EQ(combo.mComboLevel, 8) << "the combo the player had";
    EXPECT_GT(combo.mComboTimer, 5.0f);
    EXPECT_EQ(combo.mComboCoefficient, combo.mStageCoefs[7]);
}

TEST_F(UnlimitedMode, TheGameMenuStopsTheGameRestartsItAndLeavesItSaved)
{
    mUnlimited->setVariant(1);
    enter("UnlimitedGameMode");
    ASSERT_TRUE(runUntil([&] { return field().mAppearancePhase == 3; }));
    // The first game's hint shows over the board; the player starts the game from it.
    VX::UIWidget* hint = extension().mHintWindow->getSmallWindow();
    ASSERT_TRUE(hint->mShown);
    click(hint, "start");
    // Without the interface's loop the window fades out as it animates it.
    for (int i = 0; i < 100 && hint->mShown; ++i) {
        hint->update(0.05f);
        frames(1);
    }
    ASSERT_LT(extension().getMenusAlpha(), 0.001f);
    VX::UIWidget* menu = extension().mGameMenuWidget;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getName(), "UnlimitedGameMenu");
    EXPECT_TRUE(shown(extension().mMenuButtonWidget));
    EXPECT_TRUE(shown(extension().mHintButtonWidget));
    EXPECT_FALSE(extension().mLastTrack.empty()) << "the gameplay music plays";

    // Losing the focus opens the menu; the game stands still until it is resumed.
    mUnlimited->pauseOnDeactivate();
    EXPECT_TRUE(shown(menu));
    const float elapsed = field().mElapsedLevelTime;
    frames(10);
    EXPECT_EQ(field().mElapsedLevelTime, elapsed);
    click(menu, "game_menu_resume");
    EXPECT_FALSE(shown(menu));
    frames(10);
    EXPECT_GT(field().mElapsedLevelTime, elapsed);

    // The menu's restart: a new game of the variant, the menu gone.
    field().mGamePoints = 77;
    extension().btnMenuPressed();
    click(menu, "game_menu_restart");
    EXPECT_FALSE(shown(menu));
    EXPECT_EQ(field().mGamePoints, 0u);
    EXPECT_EQ(field().levelName, "unlimited_queue_xml");

    // A lost game does not open the menu when the focus goes.
    ASSERT_TRUE(runUntil([&] { return levelElements(&field())->mActivated; }));
    extension().mLevelFailed = true;
    mUnlimited->pauseOnDeactivate();
    EXPECT_FALSE(shown(menu));
    extension().mLevelFailed = false;

    // The menu's way out keeps the running game for continuing.
    std::filesystem::remove(saveFile());
    field().mGamePoints = 55;
    extension().btnMenuPressed();
    click(menu, "game_menu_main_menu");
    ASSERT_EQ(mStates->getRequestedState(), mStates->getState("MainMenu"));
    settle("MainMenu");
    EXPECT_TRUE(data().mStartedQueueMode);
    EXPECT_TRUE(std::filesystem::exists(saveFile()));
}

TEST_F(UnlimitedMode, ADamagedSaveIsReportedAndTheVariantStartsAfresh)
{
    data().mStartedQueueMode = true;
    std::ofstream(saveFile()) << "not a save file";
    mProperties->clearProfileDataBroken();
    clickQueue();
    EXPECT_FALSE(mUnlimited->savedGameReadable);
    EXPECT_EQ(mMenu->getContinueQuestion(), nullptr) << "nothing to continue";
    ASSERT_NE(mMenu->getMessageWnd(), nullptr);
    VX::UIWidget* message = mMenu->getMessageWnd()->getWidget();
    EXPECT_NE(message->getStateName(), "onHide");
    EXPECT_NE(mStates->getRequestedState(), mUnlimited);
    click(message, "message_ok");
    EXPECT_EQ(mStates->getRequestedState(), mUnlimited);
    EXPECT_FALSE(mUnlimited->continueSavedGame);

    // A missing file leaves the choice as it was.
    std::filesystem::remove(saveFile());
    mUnlimited->savedGameReadable = true;
    EXPECT_EQ(mUnlimited->loadProgress(false), 2);
    EXPECT_TRUE(mUnlimited->savedGameReadable);
}

// The fireflies variant: a catch counts its achievement, a game left running keeps the fireflies, the
// lantern and the achievement's count, and the game ends when the moves run out with the lantern
// empty, its points entering the variant's table.
TEST_F(UnlimitedMode, TheFirefliesGameCountsItsCatchesIsContinuedAndEndsIntoItsTable)
{
    if (!GameAchievements::getSingletonPtr())
        mProperties->createAchievements(); // as the application does at its start
    Achievement* catches = GameAchievements::getSingleton()->get(GameAchievements::kFirefliesComplete);
    ASSERT_NE(catches, nullptr);
    auto fireflies = [&] { return levelElements(&field())->find<UnlimitedFireArray>(); };
    data().mFirefliesModeHintShowed = true; // the hint would hold the game until it is closed
    mUnlimited->setVariant(0);
    mUnlimited->continueSavedGame = false;
    enter("UnlimitedGameMode");
    ASSERT_TRUE(runUntil([&] { return levelElements(&field())->mActivated; }));
    ASSERT_NE(fireflies(), nullptr);
    ASSERT_NE(levelElements(&field())->find<ActionsCounterGameElement>(), nullptr);

    const std::uint32_t before = catches->mCounter;
    // The flock's first places may still be empty: the firefly hit is one that sits on a chip.
    FireOnChip* fire = nullptr;
    ASSERT_TRUE(runUntil([&] {
        for (const auto& candidate : fireflies()->mFlock.mFireOnChipList)
            if (candidate->mActive && candidate->mChip)
                fire = candidate.get();
        return fire != nullptr;
    }));
    for (int hit = 0; hit < 2; ++hit) { // two hits catch a firefly of this level
        ASSERT_TRUE(fire->mActive);
        // The field leaves a chip that is still falling alone: hit the firefly's chip once it stands.
        ASSERT_TRUE(runUntil([&] { return fire->mChip && fire->mChip->mState == STND; }));
        field().destroyChip(fire->mChip, true, false);
        frames(20);
    }
    EXPECT_EQ(fireflies()->mDeletedChipsCount, 1);
    EXPECT_EQ(catches->mCounter, before + 1);

    // Left and continued: the lantern and the count as they were, though the counter moved since.
    enter("MainMenu");
    catches->setCounter(before + 7);
    mUnlimited->continueSavedGame = true;
    enter("UnlimitedGameMode");
    ASSERT_NE(fireflies(), nullptr);
    EXPECT_EQ(fireflies()->mDeletedChipsCount, 1);
    EXPECT_EQ(catches->mCounter, before + 1);
    EXPECT_EQ(catches->mLastCounter, std::max(catches->mLastCounter, before + 7)) << "the highest count stays";
    int sitting = 0;
    for (const auto& fire : fireflies()->mFlock.mFireOnChipList)
        sitting += fire->mActive && fire->mChip != nullptr;
    EXPECT_EQ(sitting, fireflies()->mMaxFireChipsOnGamefield);

    // The moves gone: the one caught firefly buys one, and when that is gone too the game ends.
    const std::uint64_t best = mTops.getBestRecord(0).mPoints;
    field().mGamePoints = std::uint32_t(best + 500);
    ActionsCounterGameElement* moves = levelElements(&field())->find<ActionsCounterGameElement>();
    moves->mActionsCount = 0;
    ASSERT_TRUE(runUntil([&] { return moves->mActionsCount == 1; }));
    EXPECT_FALSE(extension().mLevelFailed);
    ASSERT_TRUE(runUntil([&] { return extension().mPlaying; }));
    moves->mActionsCount = 0;
    ASSERT_TRUE(runUntil([&] { return extension().levelEndStarted; }));
    EXPECT_EQ(extension().mLevelFailReason, 1);
    // Chips falling in while the game runs out may still line up and score on their own.
    const std::uint64_t points = std::uint64_t(extension().mLevelStats.mPointsCount);
    EXPECT_GE(points, best + 500);
    EXPECT_EQ(mTops.getBestRecord(0).mPoints, points);
    EXPECT_EQ(mTops.getBestRecord(0).mProfileName, mProperties->getCurrentProfileName());
}

// The queue variant: a removed roundel counts its achievement and fills the flask, a game left
// running keeps the roundels and the count, and a roundel reaching the end with the flask spent ends
// the game into the variant's table.
TEST_F(UnlimitedMode, TheQueueGameCountsItsRemovalsIsContinuedAndEndsIntoItsTable)
{
    if (!GameAchievements::getSingletonPtr())
        mProperties->createAchievements(); // as the application does at its start
    Achievement* removals = GameAchievements::getSingleton()->get(GameAchievements::kQueueComplete);
    ASSERT_NE(removals, nullptr);
    auto queue = [&] { return levelElements(&field())->find<UnlimitedZumaQueue>(); };
    data().mQueueModeHintShowed = true; // the hint would hold the game until it is closed
    mUnlimited->setVariant(1);
    mUnlimited->continueSavedGame = false;
    enter("UnlimitedGameMode");
    ASSERT_TRUE(runUntil([&] { return levelElements(&field())->mActivated && !queue()->mIntro; }));

    const std::uint32_t before = removals->mCounter;
    Chip* chip = nullptr;
    for (std::size_t i = 0; i < field().workingGrid()->getCellCount() && !chip; ++i)
        chip = field().workingGrid()->cellAt(i).chip;
    ASSERT_NE(chip, nullptr);
    for (const auto& roundel : queue()->mQueue)
        if (queue()->inWindow(*roundel))
            chip->mGroup = static_cast<std::uint8_t>(roundel->mGroup);
    ASSERT_TRUE(queue()->removeChipOfGroup(*chip));
    EXPECT_EQ(removals->mCounter, before + 1);
    frames(10);
    EXPECT_FLOAT_EQ(queue()->mFlaskTime, queue()->mTimerInc);
    const std::size_t roundels = queue()->mQueue.size();

    // Left and continued: the roundels and the count as they were, the start played again.
    enter("MainMenu");
    removals->setCounter(before + 9);
    mUnlimited->continueSavedGame = true;
    enter("UnlimitedGameMode");
    ASSERT_NE(queue(), nullptr);
    EXPECT_EQ(queue()->mQueue.size(), roundels);
    EXPECT_EQ(removals->mCounter, before + 1);
    EXPECT_TRUE(queue()->mIntro);

    // Nothing removed any more: the queue reaches the end, the flask drains, and the game ends.
    const std::uint64_t best = mTops.getBestRecord(1).mPoints;
    field().mGamePoints = std::uint32_t(best + 700);
    ASSERT_TRUE(runUntil([&] { return extension().levelEndStarted; }));
    EXPECT_EQ(extension().mLevelFailReason, 0);
    // The chip recoloured above may still complete a line as the board settles, and score.
    const std::uint64_t points = std::uint64_t(extension().mLevelStats.mPointsCount);
    EXPECT_GE(points, best + 700);
    EXPECT_EQ(mTops.getBestRecord(1).mPoints, points);
}

// A queue game left running, saved in the format from before the level saves kept more of the
// kinds (nothing the queue game writes changed then; the file "save_game/unlimited_queue_before.dat"
// was written by this test with VX_WRITE_SAVE_FIXTURES set): continued, it loads quietly with its
// roundels and its points.
TEST_F(UnlimitedMode, AQueueGameSavedBeforeTheLevelSavesKeptMoreStillContinues)
{
    const std::string fixture = VX_TEST_DATA_DIR "/save_game/unlimited_queue_before.dat";
    constexpr std::size_t kSavedRoundels = 30;
    auto queue = [&] { return levelElements(&field())->find<UnlimitedZumaQueue>(); };
    data().mQueueModeHintShowed = true; // the hint would hold the game until it is closed
    mUnlimited->setVariant(1);
    if (std::getenv("VX_WRITE_SAVE_FIXTURES")) {
        mUnlimited->continueSavedGame = false;
        enter("UnlimitedGameMode");
        ASSERT_TRUE(runUntil([&] { return levelElements(&field())->mActivated && !queue()->mIntro; }));
        frames(120);
        field().mGamePoints = 2345;
        const std::size_t roundels = queue()->mQueue.size();
        enter("MainMenu");
        std::ifstream in(saveFile(), std::ios::binary);
        std::ofstream(fixture, std::ios::binary) << in.rdbuf();
        GTEST_SKIP() << "written with " << roundels << " roundels";
    }
    std::ifstream in(fixture, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty()) << fixture;
    std::ofstream(saveFile(), std::ios::binary) << bytes;
    mUnlimited->continueSavedGame = true;
    enter("UnlimitedGameMode");
    ASSERT_NE(queue(), nullptr);
    EXPECT_EQ(queue()->mQueue.size(), kSavedRoundels);
    EXPECT_EQ(field().mGamePoints, 2345u);
    EXPECT_GT(chipsOnField(), 0);
}

} // namespace
