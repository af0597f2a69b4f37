// The puzzle mode's level-selection menu on the shipped content, without a window: the panels in
// their scroll area, the progress shown on the stage bar and the panels, the five commands and the
// hover hints; the state's load, its shade and the profile's link to the live stages.
#include "puzzle_fixture.h"

#include "animationeditor/text_scene_node.h"
#include "core/lex_binded_function_manager.h"
#include "game/game_modes/puzzle/puzzle_level_selection_menu.h"
#include "ui/ui_button.h"
#include "ui/ui_scene_node.h"
#include "ui/ui_scroll_area.h"

namespace {

using PuzzleMenu = puzzle_test::PuzzleState;

// Panel i has to start at 1280 * i, so the sixth begins at x = 6400. That spacing equals the
// scroll area's item step, which is why one step brings exactly one stage into view.
TEST_F(PuzzleMenu, EachStageHasAPanelOneScreenWideInTheScrollArea)
{
    // Both counts are asserted because the loop indexes the panel list up to 5; a shorter list
    // must stop the test before that access.
    ASSERT_EQ(stages().getStageCount(), 6);
    ASSERT_EQ(mMenu->getStagePanelScenes().size(), 6u);
    for (int i = 0; i < 6; ++i) {
        VX::UIWidget* panel = mMenu->getStagePanel(i);
        ASSERT_NE(panel, nullptr) << i;
        EXPECT_EQ(panel->mPosition.x, 1280.0f * float(i)) << i;
        // The fixture's tile() goes through the scene list and levelButton() through the panel
        // widget, so both must lead to the same node.
        EXPECT_EQ(mMenu->getStagePanelScenes()[std::size_t(i)], static_cast<VX::UISceneNode*>(panel)->getSceneNode());
    }
    VX::UIScrollArea* area = mMenu->getScrollArea();
    EXPECT_EQ(area->mViewSize.x, 1280.0f);
    EXPECT_EQ(area->mViewSize.y, 760.0f);
    EXPECT_EQ(area->mItemStep, 1280.0f);
    EXPECT_EQ(area->getItemCount(), 5) << "one step past the first stage for each further stage";
    EXPECT_NE(mMenu->getBackgroundScene(), nullptr);
    EXPECT_EQ(mMenu->getBackgroundScene(), mState->getBackScene());

    // The commands live only in the widgets that were built with them.
    auto* commands = VX::LexBindedFunctionManager::getSingleton();
    for (const char* name :
         {"btnPlayLevelPressed", "btnPrevStagePresed", "btnNextStagePresed", "btnExitPresed", "btnStagePressed"})
        EXPECT_EQ(commands->findBinder(name), nullptr) << name;
}

// Progress is written straight into the live stages, and refresh() carries it to the stage bar and
// the panels. The data counts from 0 and the node names from 1: levels[0] is shown by
// button_level1 and icon l1.
TEST_F(PuzzleMenu, RefreshShowsLocksSelectionMarksStarsAndTheEighthLevel)
{
    PuzzleProperties::Stage& first = stages().mStages[0];
    first.levels[0].complete = true;
    first.levels[0].stats.mStarsCount = 3;
    first.levels[1].complete = true;
    first.levels[1].stats.mStarsCount = 1;
    mMenu->refresh();

    EXPECT_FALSE(bar("/root_group/stage_1_button/locked")->isEnabled());
    EXPECT_TRUE(bar("/root_group/stage_2_button/locked")->isEnabled());
    EXPECT_TRUE(bar("/root_group/stage_1_button/selected")->isEnabled());
    EXPECT_FALSE(bar("/root_group/stage_2_button/selected")->isEnabled());

    // What one level should show: its icon in the stage bar, the gold mark on that icon, the ice
    // border round its tile, and how many stars are lit.
    struct Row
    {
        int level;
        bool icon, gold, ice;
        int stars;
    };
    const Row rows[] = {
        {1, true, true, false, 3},  // complete with three stars
        {2, true, false, false, 1}, // complete with one
        {3, false, false, true, 0}, // open
        {8, false, false, false, 0}, // closed
    };
    for (const Row& row : rows) {
        const std::string n = std::to_string(row.level);
        AE::ISceneNode* icon = bar("/root_group/stage_1_button/levels_icons/l" + n);
        EXPECT_EQ(icon->isEnabled(), row.icon) << n;
        // The gold mark is found as the icon's first child, so this depends on the order of the
        // children in the scene. Three stars turn it on (level 1); one star does not (level 2).
        EXPECT_EQ(icon->getChildren().front()->isEnabled(), row.icon && row.gold) << n;
        EXPECT_EQ(tile(0, "/root_group/button_level" + n + "/ice_border")->isEnabled(), row.ice) << n;
        for (int k = 1; k <= 3; ++k) {
            const std::string star = "/root_group/button_level" + n + "/star_" + std::to_string(k);
            // Stars light from the left number up: with one star won, star_1 is on while star_2
            // and star_3 stay off.
            EXPECT_EQ(tile(0, star)->isEnabled(), k <= row.stars) << n << " star " << k;
            // Every tile shows the three places a star can take, won or not.
            AE::ISceneNode* slot = tile(0, "/root_group/button_level" + n + "/star_slot_" + std::to_string(k));
            EXPECT_TRUE(slot->isEnabled()) << n << " slot " << k;
            EXPECT_EQ(slot->getWorldPosition(), tile(0, star)->getWorldPosition()) << n << " slot " << k;
            EXPECT_GT(slot->getPosZ(), tile(0, star)->getPosZ()) << "drawn under the star";
        }
    }
    EXPECT_FALSE(levelButton(0, 8)->mEnabled);
    EXPECT_EQ(levelButton(0, 8)->getStateName(), "onDisable");
    EXPECT_TRUE(levelButton(0, 7)->mEnabled);

    // Opening the level in the data is not enough; the refresh enables its button. Open but not
    // complete, it then gets the ice border, as level 3 did.
    first.levels[7].available = true;
    mMenu->refresh();
    EXPECT_TRUE(levelButton(0, 8)->mEnabled);
    EXPECT_TRUE(tile(0, "/root_group/button_level8/ice_border")->isEnabled());
}

// mCurrentStage counts from 0 while the bar's buttons count from 1, so a click on stage_4 gives 3.
// A refused move must leave the stage as it was.
TEST_F(PuzzleMenu, StageCommandsMoveOnlyToOpenStagesInRange)
{
    VX::UIScrollArea* area = mMenu->getScrollArea();
    clickBar("stage_next");
    EXPECT_EQ(mState->mCurrentStage, 0) << "the second stage is closed";
    for (int index : {-1, 1, 3, 5, 6, 99}) {
        // Called directly, since no button passes numbers such as -1 or 99. Out of range or naming
        // a closed stage, they must all leave the first stage current.
        mMenu->btnStagePressed(index);
        EXPECT_EQ(mState->mCurrentStage, 0) << index;
    }

    // No refresh() is needed before the click: the command reads the stage's live flag when it
    // runs.
    stages().mStages[1].available = true;
    clickBar("stage_next");
    EXPECT_EQ(mState->mCurrentStage, 1);
    // The current stage changes at once, but the scroll area's item follows only when the
    // scrolling ends, so it is read after 60 updates of 0.05 s, 3 s in all.
    scrollSettles();
    EXPECT_EQ(area->getCurrentItem(), 1);
    EXPECT_TRUE(bar("/root_group/stage_2_button/selected")->isEnabled());
    EXPECT_FALSE(bar("/root_group/stage_1_button/selected")->isEnabled());
    clickBar("stage_next");
    EXPECT_EQ(mState->mCurrentStage, 1) << "the third stage is closed";
    stages().mStages[2].available = stages().mStages[3].available = true;
    clickBar("stage_4");
    EXPECT_EQ(mState->mCurrentStage, 3);
    EXPECT_TRUE(bar("/root_group/stage_4_button/selected")->isEnabled());
    clickBar("stage_next");
    EXPECT_EQ(mState->mCurrentStage, 3) << "the fifth stage is closed";
    clickBar("stage_6");
    EXPECT_EQ(mState->mCurrentStage, 3) << "the sixth stage is closed";
    stages().mStages[4].available = stages().mStages[5].available = true;
    clickBar("stage_6");
    EXPECT_EQ(mState->mCurrentStage, 5);
    EXPECT_TRUE(bar("/root_group/stage_6_button/selected")->isEnabled());
    EXPECT_FALSE(bar("/root_group/stage_4_button/selected")->isEnabled());
    clickBar("stage_next");
    EXPECT_EQ(mState->mCurrentStage, 5) << "no stage after the last";
    clickBar("stage_prev");
    EXPECT_EQ(mState->mCurrentStage, 4);
    // From index 4 this goes to 3, then back to 2 and 1; the next click reaches 0, and one more
    // must stay there.
    clickBar("stage_4");
    clickBar("stage_prev");
    clickBar("stage_prev");

    clickBar("stage_prev");
    EXPECT_EQ(mState->mCurrentStage, 0);
    clickBar("stage_prev");
    EXPECT_EQ(mState->mCurrentStage, 0);
    clickBar("stage_2");
    EXPECT_EQ(mState->mCurrentStage, 1);
    scrollSettles();
    EXPECT_EQ(area->getCurrentItem(), 1);
}

// Button numbers start at 1 and mCurrentLevel at 0, so button 3 selects 2 and a press of 5 selects
// 4. The first choice starts the shade, and the level loads only once it covers the screen.
TEST_F(PuzzleMenu, ALevelButtonClosesTheShadeOnceAndASecondChoiceOnlyChangesTheLevel)
{
    ASSERT_NO_FATAL_FAILURE(click(levelButton(0, 3)));
    EXPECT_EQ(mState->mCurrentLevel, 2);
    ASSERT_TRUE(mState->isShadeRunning());
    EXPECT_TRUE(mState->getShade()->isCovering());

    // Moves the shade off its starting time; without this a restart by the second choice would
    // leave the same elapsed time and go unnoticed.
    mState->update(0.1f);
    const float elapsed = mState->getShade()->getElapsed();
    mMenu->btnPlayLevelPressed(5);
    EXPECT_EQ(mState->mCurrentLevel, 4);
    EXPECT_EQ(mState->getShade()->getElapsed(), elapsed) << "no second run";

    // Until the shade has covered the screen; the level job then runs on its own.
    for (int frame = 0; frame < 100 && mState->getMode() == PuzzleGameModeState::kMenu; ++frame)
        mState->update(0.05f);
    // The loop gives up after 100 frames, 5 s of game time, so a shade that never finishes fails
    // here instead of hanging.
    EXPECT_NE(mState->getMode(), PuzzleGameModeState::kMenu);
    EXPECT_EQ(mMenu->getStagesWindow()->getStateName(), "onHide");
    // Leaves no level job in flight, so the mode read next does not depend on how fast the job
    // ran.
    VX::JobManager::getSingleton()->destroyAllJobs();
    ASSERT_EQ(mState->getMode(), PuzzleGameModeState::kLevel);
    mState->update(0.05f);
    EXPECT_TRUE(mState->getShade()->isUncovering()) << "the level starts under an opening shade";
    // Both arguments count from 0 and the name from 1: stage 0, level 7 becomes 1_8.
    EXPECT_EQ(PuzzleGameModeState::levelResourceName(0, 7), "level_puzzle_1_8_xml");
}

TEST_F(PuzzleMenu, TheHintUnderThePointerFadesInWithItsLevelsText)
{
    auto hint = [&](int level) { return tile(0, "/root_group/button_level" + std::to_string(level) + "/hint"); };
    // The alpha byte scaled to 0..1. One byte step is about 0.004, so the 0.01 tolerance below
    // absorbs the rounding.
    auto alpha = [&](int level) { return float(hint(level)->getColor().a()) / 255.0f; };
    auto text = [&](int level) {
        return static_cast<AE::TextSceneNode*>(tile(0, "/root_group/button_level" + std::to_string(level) + "/hint/text"));
    };
    AE::ISceneNode* frame3 = tile(0, "/root_group/button_level3/ramka");
    // A step of no time, so the panel is updated before world positions are read and no fade
    // advances.
    mMenu->getStagePanel(0)->update(0.0f);
    const VX::Vector2<float> corner = frame3->getWorldPosition();
    const VX::Vector2<float> size = frame3->getSize();
    ASSERT_GT(size.x, 0.0f);

    // The fade runs at 4 per second: 0.1 s gives 0.4. The 0.5 s after it would reach 2.4 and is
    // held at 1, and 0.1 s outside the frame brings it down to 0.6.
    mMenu->updateHints(corner, 0.1f); // the edge counts
    EXPECT_NEAR(alpha(3), 0.4f, 0.01f);
    EXPECT_EQ(alpha(2), 0.0f);
    // The text's name ends in the stage and level numbers, here 1 and 3; a closed level uses
    // level_disable instead.
    EXPECT_EQ(text(3)->getText(), u"level13");
    mMenu->updateHints(corner + size, 0.5f);
    EXPECT_NEAR(alpha(3), 1.0f, 0.01f) << "held at 1";
    mMenu->updateHints(corner + size + VX::Vector2<float>(1.0f, 1.0f), 0.1f);
    EXPECT_NEAR(alpha(3), 0.6f, 0.01f);

    const VX::Vector2<float> eighth = tile(0, "/root_group/button_level8/ramka")->getWorldPosition();
    mMenu->updateHints(eighth + VX::Vector2<float>(10.0f, 10.0f), 0.1f);
    EXPECT_EQ(text(8)->getText(), u"level_disable18") << "a closed level";
}

// A hint shows while the pointer rests on its tile: it must leave every other tile in sight.
TEST_F(PuzzleMenu, NoHintCoversAnotherLevel)
{
    mMenu->getStagePanel(0)->update(0.0f);
    struct Box
    {
        VX::Vector2<float> low, high;
    };
    auto box = [&](const std::string& path) {
        const AE::ISceneNode* node = tile(0, path);
        const VX::Vector2<float> corner = node->getWorldPosition();
        return Box{corner, corner + node->getSize()};
    };
    auto overlap = [](const Box& a, const Box& b) {
        // The comparisons are strict, so boxes that only share an edge do not overlap: one ending
        // at x = 10 and one starting there are apart.
        return a.low.x < b.high.x && b.low.x < a.high.x && a.low.y < b.high.y && b.low.y < a.high.y;
    };
    for (int level = 1; level <= 8; ++level) {
        const std::string own = "/root_group/button_level" + std::to_string(level);
        for (const char* part : {"/hint/hint_panel", "/hint/text"}) {
            const Box hint = box(own + part);
            // A part without height takes up no room, and the checks below would then say nothing
            // about a real hint.
            ASSERT_GT(hint.high.y, hint.low.y) << own << part;
            EXPECT_LE(hint.high.y, 760.0f) << own << part << " stays in the panel's view";
            for (int other = 1; other <= 8; ++other)
                if (other != level) {
                    EXPECT_FALSE(overlap(hint, box("/root_group/button_level" + std::to_string(other) + "/ramka")))
                        << "the hint of level " << level << " (" << part << ") covers level " << other;
                }
        }
    }
}

// The reset is called through the profile, not on the state's own stages, to prove that both work
// on the same data. The second half then takes the best result through unload() and load().
TEST_F(PuzzleMenu, TheProfilesResetReachesTheLiveStagesAndUnloadWritesTheBestResults)
{
    stages().mStages[1].available = true;
    stages().mStages[0].levels[2].complete = true;
    stages().mStages[0].levels[2].stats.mBestPointsCount = 4200;
    stages().mStages[0].levels[2].stats.mBestPlayerName = u"Nia";
    mProperties->getStats().mData.mGameModesInfoManager.resetProgress();
    EXPECT_FALSE(stages().mStages[1].available);
    EXPECT_FALSE(stages().mStages[0].levels[2].complete);
    EXPECT_EQ(stages().mStages[0].levels[2].stats.mBestPointsCount, 0);

    stages().mStages[0].levels[2].stats.mBestPointsCount = 4200;
    // The fixture sets mMenu only in SetUp, so after this call the helpers that go through it,
    // such as tile() and clickBar(), must not be used.
    mState->unload();
    EXPECT_EQ(mState->getMenu(), nullptr);
    // The live values are wiped so that a match after the load can come only from what unload()
    // stored.
    stages().mStages[0].levels[2].stats.mBestPointsCount = 0;
    stages().mStages[0].levels[2].stats.mBestPlayerName.clear();
    mState->load();
    EXPECT_EQ(stages().mStages[0].levels[2].stats.mBestPointsCount, 4200) << "read back on load";
    // The name was set before the reset and not again, so this also relies on the reset clearing
    // the points but keeping the name.
    EXPECT_EQ(stages().mStages[0].levels[2].stats.mBestPlayerName, u"Nia");
}

} // namespace
