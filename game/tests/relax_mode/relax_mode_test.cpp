// The relax mode played on the shipped content without a window: destroyed chips fill the bar and
// grow the tree, the points reach the profile's total and rank, leaving keeps the game in the
// profile and the tree's file, continuing restores both, and the restart question starts afresh.
#include "game/game_modes/relax_mode/relax_game_mode_state.h"

#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "game/achievements/achievement.h"
#include "game/achievements/popup_achievements.h"
#include "game/game_field/cell.h"
#include "game/game_field/chip.h"
#include "game/game_field/effects/combo_system.h"
#include "game/game_field/swap_field_controller.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_field/scenes/progressive_scene.h"
#include "game/game_modes/basic_gamefield_extension/gamefield_scores_panel.h"
#include "game/game_modes/basic_gamefield_extension/hint_window.h"
#include "game/game_modes/relax_mode/relax_gamefield_extension.h"
#include "game/game_modes/relax_mode/wonder_tree.h"
#include "game/rank_system/rank_system.h"
#include "game/windows/message_wnd.h"
#include "game/save_game/save_game_container.h"
#include "game/save_game/save_game_files.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "core/string_utils.h"
#include "core/user_data_folder.h"
#include "text/text_manager.h"
#include "text/ui_font.h"
#include "ui/ui_label.h"
#include "ui/ui_widget.h"

#include "../support/mode_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

class RelaxMode : public game_test::ModeFixture
{
protected:
    void SetUp() override
    {
        ModeFixture::SetUp();
        if (IsSkipped())
            return;
        mRelax = dynamic_cast<RelaxGameModeState*>(mStates->getState("RelaxGameMode"));
        ASSERT_NE(mRelax, nullptr);
        data().mAvailableRelaxMode = true;
        // The first game's hint would hold the level until a player closes it.
        data().mRelaxModeHintShowed = true;
    }
    RelaxProfileInfo& record()
    {
        return *dynamic_cast<RelaxProfileInfo*>(data().mGameModesInfoManager.find("RelaxProfileInfo"));
    }
    GameField& field() { return *mRelax->getExtension()->mGameField; }

    // Destroys `count` chips standing on the field, bottom row first.
    void destroyChips(int count)
    {
        GameFieldProperties& grid = *field().workingGrid();
        for (std::size_t i = grid.getCellCount(); i-- > 0 && count > 0;)
            if (Chip* chip = grid.cellAt(i).chip) {
                field().destroyChip(chip, false, true);
                --count;
            }
        ASSERT_EQ(count, 0) << "the field had too few chips";
    }
    struct Saved
    {
        std::size_t chips;
        std::uint32_t points, level, collected;
        bool played;
    };
    static Saved copyOf(const RelaxProfileInfo& record)
    {
        return {record.mChipDefs.size(), record.mScoresCount, record.mLevel, record.mCollectedChipCount,
                record.mPlayedGameState};
    }
    int chipsOnField() { return chipsOn(field()); }
    // Enters the mode and waits until its field plays.
    void play()
    {
        enter("RelaxGameMode");
        ASSERT_TRUE(runUntil([&] { return field().mAppearancePhase == 3; }));
    }
    // The field scores `points` and the panel counts them up.
    void score(std::uint32_t points)
    {
        field().mGamePoints += points;
        const float target = float(field().mGamePoints);
        ASSERT_TRUE(runUntil([&] { return mRelax->getExtension()->mScoresPanel->mDisplayedScore >= target; }));
        frames(1);
    }

    RelaxGameModeState* mRelax = nullptr;
};

TEST_F(RelaxMode, DestroyedChipsGrowTheTreeAndLeavingAndContinuingKeepsTheGame)
{
    play();
    const RelaxLevelProgress& progress = mRelax->getProgress();
    ASSERT_NE(progress.getBarScene(), nullptr);
    ASSERT_NE(mRelax->getWonderTree(), nullptr);
    EXPECT_EQ(mRelax->getWonderTree()->scene, mRelax->getBackScene());
    EXPECT_FALSE(mRelax->getExtension()->mScoresPanel->getStarNode(1) &&
                 mRelax->getExtension()->mScoresPanel->getStarNode(1)->isEnabled())
        << "the relax level shows no stars";

    // Chips destroyed anywhere on the field reach the bar through the mode's trigger.
    destroyChips(30);
    ASSERT_TRUE(runUntil([&] { return progress.getLevel() == 1; }));
    EXPECT_EQ(progress.getChipsNeeded(), 60u);
    EXPECT_EQ(mRelax->getWonderTree()->stageIndex, 1u);
    EXPECT_FLOAT_EQ(mRelax->getWonderTree()->progress, 0.1f);

    // Chips falling in may match and score: the total follows whatever the panel shows.
    score(1234);
    EXPECT_EQ(data().mTotalStats.mTotalPoints, std::uint64_t(mRelax->getExtension()->mScoresPanel->mDisplayedScore));
    destroyChips(5);
    ASSERT_TRUE(runUntil([&] { return progress.getCollectedChips() >= 5; }));

    enter("MainMenu");
    const Saved saved = copyOf(record());
    EXPECT_TRUE(saved.played);
    EXPECT_GE(saved.level, 1u);
    EXPECT_GE(saved.points, 1234u);
    EXPECT_FALSE((saved.chips == 0));
    std::string folder;
    ASSERT_EQ(VX::getUserDataFolder(kSaveGameSubFolder, folder), 0);
    EXPECT_TRUE(std::filesystem::exists(folder + "relax_progress" +
                                        std::to_string(mProperties->getCurrentProfileId()) + ".dat"));
    const std::uint64_t total = data().mTotalStats.mTotalPoints;

    mRelax->continueSavedGame = true;
    enter("RelaxGameMode");
    EXPECT_EQ(progress.getLevel(), saved.level);
    EXPECT_EQ(progress.getCollectedChips(), saved.collected);
    EXPECT_FLOAT_EQ(progress.getBar()->mTargetValue,
                    float(saved.collected) / float(progress.getChipsNeeded()));
    EXPECT_EQ(mRelax->getWonderTree()->stageIndex, saved.level);
    EXPECT_EQ(field().mGamePoints, saved.points);
    EXPECT_EQ(mRelax->getExtension()->mScoresPanel->mDisplayedScore, float(saved.points));
    EXPECT_EQ(std::size_t(chipsOnField()), saved.chips);
    frames(20);
    const float shown = mRelax->getExtension()->mScoresPanel->mDisplayedScore;
    EXPECT_EQ(data().mTotalStats.mTotalPoints, total + std::uint64_t(shown - float(saved.points)))
        << "restored points are not counted again";
}

// The combo goes with the game the profile keeps: left in the middle and continued, it is there.
TEST_F(RelaxMode, LeavingAndContinuingKeepsTheCombo)
{
    play();
    for (int i = 0; i < 10; ++i)
        field().mFieldController->mComboSystem->raiseComboLevel(nullptr, nullptr);
    enter("MainMenu");
    EXPECT_EQ(record().mController.mComboLevel, 8);
    // Through the profile's file as the game writes and reads it.
    SaveGameOutputSerializer out;
    out.appendRoot();
    out.saveObject("mGameModesInfoManager", data().mGameModesInfoManager);
    record().mController = ControllerSaveData();
    SaveGameInputSerializer in;
    ASSERT_EQ(in.loadFromBytes(encodeSaveGameContainer(out.printText()), "profile.dat"), 0);
    ASSERT_EQ(in.loadObject("mGameModesInfoManager", data().mGameModesInfoManager), 0);

    mRelax->continueSavedGame = true;
    enter("RelaxGameMode");
    const ComboSystem& combo = *field().mFieldController->mComboSystem;
    EXPECT_EQ(combo.mComboLevel, 8);
    EXPECT_GT(combo.mComboTimer, 5.0f);
    EXPECT_EQ(combo.mComboCoefficient, combo.mStageCoefs[7]);
}

TEST_F(RelaxMode, ARestartStartsAfreshButKeepsTheTotalAndTheRank)
{
    play();
    destroyChips(30);
    ASSERT_TRUE(runUntil([&] { return mRelax->getProgress().getLevel() == 1; }));
    score(500);
    data().mTotalStats.mRankID = 3;

    mRelax->restartLevel();
    ASSERT_NE(mRelax->getRestartQuestion(), nullptr);
    EXPECT_NE(mRelax->getRestartQuestion()->getStateName(), "onHide");
    click(mRelax->getRestartQuestion(), "restart_question_yes");
    frames(1);
    const std::uint64_t total = data().mTotalStats.mTotalPoints;
    EXPECT_EQ(mRelax->getProgress().getLevel(), 0u);
    EXPECT_EQ(mRelax->getWonderTree()->stageIndex, 0u);
    EXPECT_EQ(field().mGamePoints, 0u);
    EXPECT_EQ(mRelax->getExtension()->mScoresPanel->mDisplayedScore, 0.0f);
    // Only what the new game scores is added.
    frames(20);
    EXPECT_EQ(data().mTotalStats.mTotalPoints,
              total + std::uint64_t(mRelax->getExtension()->mScoresPanel->mDisplayedScore));
    EXPECT_EQ(data().mTotalStats.mRankID, 3);
}

TEST_F(RelaxMode, TheGameMenusRestartAsksFirstAndLeavingAfterItIsClean)
{
    play();
    destroyChips(10);
    ASSERT_TRUE(runUntil([&] { return mRelax->getProgress().getCollectedChips() >= 10; }));
    const GameField* before = &field();
    // The in-game menu's restart goes through the mode: the question first, over the menu that
    // stays, the field untouched.
    VX::UIWidget* menu = mRelax->getExtension()->mGameMenuWidget;
    mRelax->getExtension()->btnMenuPressed();
    click(menu, "game_menu_restart");
    ASSERT_NE(mRelax->getRestartQuestion(), nullptr);
    EXPECT_TRUE(shown(mRelax->getRestartQuestion()));
    EXPECT_TRUE(shown(menu));
    EXPECT_EQ(&field(), before);
    EXPECT_EQ(field().mAppearancePhase, 3);
    // "Yes" restarts at the next frame: the level appears anew with an empty bar, the menu goes.
    click(mRelax->getRestartQuestion(), "restart_question_yes");
    frames(1);
    EXPECT_FALSE(shown(menu));
    EXPECT_LT(field().mAppearancePhase, 3);
    EXPECT_EQ(mRelax->getProgress().getCollectedChips(), 0u);
    ASSERT_TRUE(runUntil([&] { return field().mAppearancePhase == 3; }));
    EXPECT_EQ(mRelax->getProgress().getLevel(), 0u);

    // Every chip destroyed on the restarted field reaches the bar, as on the first field.
    destroyChips(30);
    ASSERT_TRUE(runUntil([&] { return mRelax->getProgress().getLevel() == 1; }))
        << "collected " << mRelax->getProgress().getCollectedChips() << " of 30";

    // Leaving: the mode's trigger is released from the field that holds it (the sanitizer build
    // sees any use of a released one).
    destroyChips(10);
    frames(5);
    enter("MainMenu");
    EXPECT_TRUE(record().mPlayedGameState);
}

TEST_F(RelaxMode, TheEndlessGameMenuPausesTheGameAndLeavesItKept)
{
    play();
    RelaxGamefieldExtension& extension = *mRelax->getExtension();
    ASSERT_NE(extension.mGameMenuWidget, nullptr);
    EXPECT_EQ(extension.mGameMenuWidget->getName(), "UnlimitedGameMenu");
    EXPECT_TRUE(shown(extension.mMenuButtonWidget));
    EXPECT_TRUE(shown(extension.mHintButtonWidget));
    EXPECT_FALSE(extension.mLastTrack.empty()) << "the gameplay music plays";

    // Losing the focus opens the menu and pauses; a second loss changes nothing; resume plays on.
    mRelax->pauseOnDeactivate();
    EXPECT_TRUE(shown(extension.mGameMenuWidget));
    EXPECT_FALSE(extension.mPlaying);
    frames(10);
    mRelax->pauseOnDeactivate();
    EXPECT_TRUE(shown(extension.mGameMenuWidget));
    click(extension.mGameMenuWidget, "game_menu_resume");
    EXPECT_FALSE(shown(extension.mGameMenuWidget));
    EXPECT_TRUE(extension.mPlaying);

    // The menu's way out: back in the main menu with the game kept for continuing.
    destroyChips(10);
    ASSERT_TRUE(runUntil([&] { return mRelax->getProgress().getCollectedChips() >= 10; }));
    extension.btnMenuPressed();
    click(extension.mGameMenuWidget, "game_menu_main_menu");
    ASSERT_EQ(mStates->getRequestedState(), mStates->getState("MainMenu"));
    settle("MainMenu");
    EXPECT_TRUE(record().mPlayedGameState);
    EXPECT_GE(record().mCollectedChipCount, 10u);
}

TEST_F(RelaxMode, TheBackgroundsFarLayerStandsStillWhileTheFieldShows)
{
    play();
    AE::ISceneNode* far = AE::findNode(mRelax->getBackScene(), "mote_0");
    AE::ISceneNode* lively = AE::findNode(mRelax->getBackScene(), "light_left");
    AE::ISceneNode* near = AE::findNode(mRelax->getBackScene(), "firefly_0");
    ASSERT_TRUE(far && lively && near);
    ASSERT_GT(near->getAnimation().mDuration, 0.8f);
    near->setTime(0.0f, true);
    near->play(true);
    // Looped timelines: the time run since `before`, across a wrap.
    const auto time = [](AE::ISceneNode* node) { return node->getAnimation().mTime; };
    const auto ran = [](AE::ISceneNode* node, float before) {
        const float duration = node->getAnimation().mDuration;
        return std::fmod(node->getAnimation().mTime - before + duration, duration);
    };
    struct Times
    {
        float far, lively, near;
    };
    const auto now = [&] { return Times{time(far), time(lively), time(near)}; };

    // Field shown: the far layer stands, its lively nodes and the near layer run at frame speed.
    Times before = now();
    frames(4);
    EXPECT_FLOAT_EQ(time(far), before.far);
    EXPECT_NEAR(ran(lively, before.lively), 0.2f, 1e-4f);
    EXPECT_NEAR(ran(near, before.near), 0.2f, 1e-4f);

    // Field out of view (as the preview button hides it): the whole scene runs, once per frame.
    mRelax->getExtension()->mGamefieldHidden = true;
    ASSERT_TRUE(runUntil([&] { return mRelax->getExtension()->mGamefieldAlpha == 0.0f; }))
        << "alpha " << mRelax->getExtension()->mGamefieldAlpha;
    before = now();
    frames(4);
    EXPECT_NEAR(ran(far, before.far), 0.2f, 1e-4f);
    EXPECT_NEAR(ran(lively, before.lively), 0.2f, 1e-4f);
    EXPECT_NEAR(ran(near, before.near), 0.2f, 1e-4f);
}

// Both panels stand left of the field; one drawn over the other hides the score.
TEST_F(RelaxMode, TheGrowthBarStandsClearOfTheScorePanelAndItsCaptionFitsIt)
{
    play();
    frames(1);
    struct Box
    {
        VX::Vector2<float> min{1e9f, 1e9f}, max{-1e9f, -1e9f};
    };
    auto boxOf = [](AE::ISceneNode* scene) {
        Box box;
        AE::ISceneNode* panel = AE::findNode(scene, "panel");
        if (panel)
            panel->extendBounds(box.min, box.max);
        return box;
    };
    const Box bar = boxOf(mRelax->getProgress().getBarScene());
    const Box score = boxOf(mRelax->getExtension()->mScoresPanel->getScene());
    ASSERT_GT(bar.max.y - bar.min.y, 0.0f);
    ASSERT_GT(score.max.y - score.min.y, 0.0f);
    const bool apart = bar.max.x <= score.min.x || score.max.x <= bar.min.x || bar.max.y <= score.min.y ||
                       score.max.y <= bar.min.y;
    EXPECT_TRUE(apart) << "bar " << bar.min.x << "," << bar.min.y << " - " << bar.max.x << "," << bar.max.y
                       << "; score " << score.min.x << "," << score.min.y << " - " << score.max.x << ","
                       << score.max.y;

    // The bar's caption stays inside its panel.
    auto* caption = dynamic_cast<AE::TextSceneNode*>(AE::findNode(mRelax->getProgress().getBarScene(), "caption"));
    ASSERT_TRUE(caption && caption->getFont());
    const VX::WString& text = VX::localizedText(VX::toNarrow(caption->getText()));
    ASSERT_FALSE(text.empty());
    const float width = caption->getFont()->measureString(text.data(), text.data() + text.size(), caption->getXCoeff());
    EXPECT_LE(width * caption->getScaleX(), caption->getSize().x) << std::string(text.begin(), text.end());
}

// A caption wider than its plate spills over the button's edges.
TEST_F(RelaxMode, TheGameMenusCaptionsFitOnTheirButtons)
{
    play();
    VX::UIWidget* menu = mRelax->getExtension()->mGameMenuWidget;
    ASSERT_NE(menu, nullptr);
    int buttons = 0;
    for (VX::UIWidget* button : menu->getChildren()) {
        auto* caption = dynamic_cast<VX::UILabel*>(button->findChild("caption"));
        if (button->getType() != VX::UIWidget::kButton || !caption || !caption->getFont())
            continue;
        ++buttons;
        // The plate's bevelled ends take a few pixels on each side.
        const float room = caption->getSize().x - 16.0f;
        const VX::WString& text = caption->getText();
        const float width = caption->getFont()->measureString(text.data(), text.data() + text.size(), caption->mXCoeff);
        EXPECT_LE(width, room) << button->getName();
    }
    EXPECT_EQ(buttons, 4);
}

TEST_F(RelaxMode, OnlyTheProfilesFirstRelaxGameOpensItsHint)
{
    data().mRelaxModeHintShowed = false;
    enter("RelaxGameMode");
    HintWindow* hint = mRelax->getExtension()->mHintWindow.get();
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(mRelax->getExtension()->mHintSceneName, "relax_hint_xml");
    ASSERT_TRUE(runUntil([&] { return hint->getSmallWindow()->mShown; }));
    EXPECT_TRUE(data().mRelaxModeHintShowed);

    enter("MainMenu");
    enter("RelaxGameMode");
    hint = mRelax->getExtension()->mHintWindow.get();
    ASSERT_TRUE(runUntil([&] { return field().mAppearancePhase == 3; }));
    frames(5);
    EXPECT_FALSE(hint->getSmallWindow()->mShown);
}

TEST_F(RelaxMode, ARankReachedWhileTheAchievementPopupIsBusyIsAnnouncedOnceItIsIdle)
{
    RankSystem ranks;
    ranks.loadConfig();
    ASSERT_GT(ranks.getRankCount(), 2u);
    // Two points short of rank 1.
    data().mTotalStats.mTotalPoints = RankSystem::getRankThreshold(1) - 1;
    play();
    auto popup = std::make_unique<PopupAchievements>(nullptr);
    Achievement queued;
    popup->addAchievement(queued);

    score(3);
    frames(5);
    EXPECT_EQ(data().mTotalStats.mRankID, 0) << "announced only while the achievement pop-up is idle";
    EXPECT_FALSE(mRelax->getRankPopupScene()->isPlaying());

    popup.reset();
    frames(1);
    EXPECT_EQ(data().mTotalStats.mRankID, 1) << "at the first idle frame, without new points";
    EXPECT_TRUE(mRelax->getRankPopupScene()->isPlaying());
}

// A damaged or unreadable tree file is told before the game, which starts afresh; the file is
// kept aside before the fresh game's save takes its name.
TEST_F(RelaxMode, ADamagedTreeFileIsReportedAndTheGameStartsAfresh)
{
    std::string folder;
    ASSERT_EQ(VX::getUserDataFolder(kSaveGameSubFolder, folder), 0);
    const std::string file = folder + "relax_progress" + std::to_string(mProperties->getCurrentProfileId()) + ".dat";
    for (const bool unreadable : {false, true}) {
        SCOPED_TRACE(unreadable ? "a folder in its place" : "not a save file");
        std::filesystem::remove_all(file);
        std::filesystem::remove_all(file + ".damaged");
        if (unreadable)
            std::filesystem::create_directories(file + "/inside");
        else
            std::ofstream(file) << "not a save file";
        record().mPlayedGameState = true;
        mProperties->clearProfileDataBroken();
        enter("MainMenu");
        click(mMenu->getMainMenuWidget(), "menu_play");
        click(mMenu->getGameModesWidget()->findChild("button_relax"), "btn");
        EXPECT_FALSE(mRelax->progressFileValid);
        EXPECT_FALSE(mRelax->continueSavedGame);
        ASSERT_NE(mMenu->getMessageWnd(), nullptr);
        VX::UIWidget* message = mMenu->getMessageWnd()->getWidget();
        EXPECT_NE(message->getStateName(), "onHide");
        EXPECT_NE(mStates->getRequestedState(), mRelax) << "the mode waits for the message";
        click(message, "message_ok");
        EXPECT_EQ(mStates->getRequestedState(), mRelax);

        // The fresh game starts at level 0; leaving writes a sound file, the damaged one kept.
        enter("RelaxGameMode");
        EXPECT_EQ(mRelax->getProgress().getLevel(), 0u);
        enter("MainMenu");
        EXPECT_EQ(mRelax->loadProgress(true), 0);
        EXPECT_TRUE(mRelax->progressFileValid);
        if (unreadable) {
            EXPECT_TRUE(std::filesystem::is_directory(file + ".damaged/inside"));
        } else {
            std::ifstream kept(file + ".damaged");
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "not a save file");
        }
    }
}

// A relax game left running, in the format from before the level saves kept more of the kinds: the
// relax field places none of them, so nothing it writes changed then. The profile's mode records
// "save_game/relax_before.dat" and the tree's file "save_game/relax_tree_before.dat" were written by
// this test with VX_WRITE_SAVE_FIXTURES set. Continued, the game loads quietly with its level,
// points and chips, and plays on.
TEST_F(RelaxMode, AGameSavedBeforeTheLevelSavesKeptMoreStillContinues)
{
    const std::string recordFixture = VX_TEST_DATA_DIR "/save_game/relax_before.dat";
    const std::string treeFixture = VX_TEST_DATA_DIR "/save_game/relax_tree_before.dat";
    constexpr std::uint32_t kSavedLevel = 1, kSavedPoints = 1234;
    constexpr std::size_t kSavedChips = 81;
    std::string folder;
    ASSERT_EQ(VX::getUserDataFolder(kSaveGameSubFolder, folder), 0);
    const std::string treeFile = folder + "relax_progress" + std::to_string(mProperties->getCurrentProfileId()) + ".dat";
    if (std::getenv("VX_WRITE_SAVE_FIXTURES")) {
        play();
        destroyChips(30);
        ASSERT_TRUE(runUntil([&] { return mRelax->getProgress().getLevel() == 1; }));
        field().mGamePoints = kSavedPoints;
        enter("MainMenu");
        SaveGameOutputSerializer out;
        out.appendRoot();
        out.saveObject("mGameModesInfoManager", data().mGameModesInfoManager);
        std::ofstream(recordFixture, std::ios::binary) << encodeSaveGameContainer(out.printText());
        std::ifstream tree(treeFile, std::ios::binary);
        std::ofstream(treeFixture, std::ios::binary) << tree.rdbuf();
        GTEST_SKIP() << "written at level " << record().mLevel << ", " << record().mCollectedChipCount
                     << " chips collected, " << record().mChipDefs.size() << " chips";
    }
    const auto readAll = [](const std::string& name) {
        std::ifstream file(name, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    };
    SaveGameInputSerializer in;
    ASSERT_EQ(in.loadFromBytes(readAll(recordFixture), recordFixture), 0) << recordFixture;
    ASSERT_EQ(in.loadObject("mGameModesInfoManager", data().mGameModesInfoManager), 0);
    ASSERT_TRUE(record().mPlayedGameState);
    const std::string bytes = readAll(treeFixture);
    ASSERT_FALSE(bytes.empty()) << treeFixture;
    std::ofstream(treeFile, std::ios::binary) << bytes;

    mRelax->continueSavedGame = true;
    enter("RelaxGameMode");
    EXPECT_EQ(mRelax->getProgress().getLevel(), kSavedLevel);
    EXPECT_EQ(mRelax->getWonderTree()->stageIndex, kSavedLevel);
    EXPECT_EQ(field().mGamePoints, kSavedPoints);
    EXPECT_EQ(std::size_t(chipsOnField()), kSavedChips);
    destroyChips(5);
    ASSERT_TRUE(runUntil([&] { return mRelax->getProgress().getCollectedChips() >= 5; })) << "the game plays on";
}

} // namespace
