// Our first level played with its in-game interface, drawn off screen as the puzzle mode draws a
// level, against reference images: the menu and hint buttons and the scores panel after a few
// moves, then the level-end statistics window over it while its stars fly and its points count,
// and once it shows everything. Everything runs by fixed frames from fixed seeds.
#include "core/random.h"
#include "game/game_field/game_field.h"
#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"
#include "game/game_modes/basic_gamefield_extension/gamefield_scores_panel.h"
#include "game/game_modes/basic_gamefield_extension/hint_window.h"
#include "game/game_modes/basic_gamefield_extension/stats_window.h"
#include "game/windows/options_window.h"
#include "game/profiles_system/game_properties.h"
#include "game_field/hinted_move.h"
#include "interface_widgets.h"
#include "game/rank_system/rank_system.h"
#include "support/scoped_user_folder.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"

#include "../game_field/render/field_level_pixels.h"
#include "scene_pixels.h"
#include "../../../engine/tests/render/reference_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

class InterfacePixels : public game_test::FieldLevelPixels
{
protected:
    void SetUp() override
    {
        FieldLevelPixels::SetUp();
        if (IsSkipped())
            return;
        mProperties = std::make_unique<GameProperties>();
        mProperties->load(false);
        mRanks = std::make_unique<RankSystem>();
        mRanks->loadConfig();
        // The caption over the hint button plays once a run: held as played, so the picture does
        // not depend on which test ran first.
        mCaptionShown = BasicGameFieldExtension::sHintCaptionShown;
        BasicGameFieldExtension::sHintCaptionShown = true;
        ASSERT_NO_FATAL_FAILURE(startLevel());
        // The level's hint was seen before: the elements start as soon as the field stands.
        mMode->mShowLevelHint = false;
        for (int i = 0; i < 900 && !mMode->mCanHideGamefield; ++i)
            step();
        ASSERT_TRUE(mMode->mCanHideGamefield) << "the level's elements never started";
        mMode->showInterface();
        VX::seedRand15(7u);
    }
    void TearDown() override
    {
        if (mMode)
            mMode->unloadResources();
        mMode.reset();
        mRanks.reset();
        mProperties.reset();
        BasicGameFieldExtension::sHintCaptionShown = mCaptionShown;
        FieldLevelPixels::TearDown();
    }

    // One frame of the mode with its widgets advanced by the same time.
    void step()
    {
        frames(1);
        game_test::updateInterfaceWidgets(*mMode, kFrame);
    }
    void steps(int count)
    {
        for (int i = 0; i < count; ++i)
            step();
    }
    // The pair the field's hint finds, swapped as a player's two clicks, and two seconds of play.
    void move()
    {
        ASSERT_TRUE(game_test::swapHintedPair(*mField)) << "no move left on the board";
        steps(120);
    }
    // The frame as the puzzle mode draws a level without its background scene.
    std::vector<std::uint32_t> level()
    {
        std::vector<std::uint32_t> px;
        for (int i = 0; i < 2; ++i)
            px = VX::test::drawFrame(*mRender, [&] {
                mMode->render();
                mMode->renderOverlay();
                mMode->renderDebugInfo();
                mMode->renderInterface();
                // The frame's other widgets, and every widget drawable again next frame.
                VX::UIManager::getSingleton()->render();
            });
        VX::test::readScene(*mRender, &mSceneWidth, &mSceneHeight);
        return px;
    }

    game_test::ScopedUserFolder mFolder;
    std::unique_ptr<GameProperties> mProperties;
    std::unique_ptr<RankSystem> mRanks;
    bool mCaptionShown = false;
};

TEST_F(InterfacePixels, APlayedLevelWithItsButtonsAndScoresPanel)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_FATAL_FAILURE(move());
    steps(120);
    ASSERT_GT(mField->mGamePoints, 0) << "the moves scored";
    EXPECT_NEAR(mMode->mScoresPanel->mDisplayedScore, float(mField->mGamePoints), 0.5f) << "the panel has counted up";
    for (const VX::UIWidget* widget : {mMode->mMenuButtonWidget, mMode->mHintButtonWidget})
        EXPECT_TRUE(widget->mShown) << widget->getName();

    const std::vector<std::uint32_t> played = level();
    ASSERT_EQ(played.size(), std::size_t(mSceneWidth) * mSceneHeight);
    EXPECT_TRUE(VX::test::matchesReference("ingame_interface", played, mSceneWidth, mSceneHeight, 8));

    // The windows waiting hidden leave no trace, not even their buttons' captions.
    const std::vector<VX::UIWidget*> hidden = {mMode->mGameMenuWidget, mMode->mOptionsWnd->getWidget(),
                                               mMode->mHintWindow->getSmallWindow(),
                                               mMode->mHintWindow->getMainWindow(), mMode->mStatsWindow->getWidget()};
    for (VX::UIWidget* widget : hidden) {
        ASSERT_FALSE(widget->mShown) << widget->getName();
        widget->mVisible = false;
    }
    const std::vector<std::uint32_t> without = level();
    for (VX::UIWidget* widget : hidden)
        widget->mVisible = true;
    std::size_t changed = 0;
    for (std::size_t i = 0; i < played.size(); ++i)
        changed += played[i] != without[i];
    EXPECT_EQ(changed, 0u);
}

TEST_F(InterfacePixels, TheStatisticsWindowWhileItCountsAndOnceItShowsEverything)
{
    ASSERT_NO_FATAL_FAILURE(move());
    StatsWindow& stats = *mMode->mStatsWindow;
    LevelStats result;
    result.mStarsCount = 2;
    result.mPointsCount = 12345;
    stats.setLevelStats(result, 5000, u"Ann");
    mMode->showStatsWindow();

    // The stars are on their way and the points are counting.
    steps(20);
    ASSERT_EQ(stats.getStep(), StatsWindow::kStarsFlying);
    const std::vector<std::uint32_t> counting = level();
    EXPECT_TRUE(VX::test::matchesReference("stats_window_counting", counting, mSceneWidth, mSceneHeight, 8));

    // Points, best result and rank in their one format; the window waits for OK.
    for (int i = 0; i < 1200 && stats.getStep() != StatsWindow::kFinished; ++i)
        step();
    ASSERT_EQ(stats.getStep(), StatsWindow::kFinished);
    steps(60);
    const std::vector<std::uint32_t> finished = level();
    EXPECT_TRUE(VX::test::matchesReference("stats_window_end", finished, mSceneWidth, mSceneHeight, 8));
    std::size_t changed = 0;
    for (std::size_t i = 0; i < counting.size(); ++i)
        changed += counting[i] != finished[i];
    EXPECT_GT(changed, 200u) << "the end shows what the count had not reached yet";
}

} // namespace
