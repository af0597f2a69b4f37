// The rising lines in a test level of ours on the shipped content: played with the hint's swaps
// (lines laid where the move will break chips, so that it hits them) to its goal and to its failure,
// saved and loaded mid-level; drawn off screen against the reference image of a line being
// cleared, and with a line sliding in from under the field.
#include "game/game_elements/arcade/tetris_game_element.h"
#include "render/drawn_quads.h"
#include "render/render_system.h"

#include "arcade_level_support.h"

#include <algorithm>

namespace {

constexpr const char* kLines = "level_arcade_lines_xml";

// Lines of the swapped chips' colours under both cells of the hinted swap: whichever of the two
// chips makes the line of three, it breaks on a line of its colour.
void layLinesUnderTheHint(SwapFieldController& controller, TetrisLines& lines)
{
    controller.findHint();
    ASSERT_NE(controller.mHintFirst, nullptr);
    const auto lay = [&](const Chip& at, int group) {
        auto line = lines.makeLine();
        line->mGroup = group;
        line->mCellsList = {{static_cast<int>(at.mPosition.x), static_cast<int>(at.mPosition.y)}};
        line->mPosition = lines.cellPoint(line->mCellsList[0]);
        lines.lines.push_back(std::move(line));
    };
    lay(*controller.mHintSecond, controller.mHintFirst->mGroup);
    lay(*controller.mHintFirst, controller.mHintSecond->mGroup);
}

class LinesLevel : public arcade_test::ArcadeLevel
{
protected:
    TetrisGameElement* lines() const { return element<TetrisGameElement>("TetrisGameElement"); }
};

TEST_F(LinesLevel, TheLinesLevelReachesItsGoalByHitsAndHearsItsChipsAfterALoad)
{
    ASSERT_NO_FATAL_FAILURE(start(kLines));
    TetrisGameElement* game = lines();
    ASSERT_NE(game, nullptr);
    ASSERT_FALSE(game->lines.empty());
    EXPECT_EQ(game->lines.front()->mCellsList.front().y, 9);
    EXPECT_FLOAT_EQ(game->getProgress(), 0.0f);

    for (int hit = 1; hit <= 2; ++hit)
    {
        ASSERT_NO_FATAL_FAILURE(layLinesUnderTheHint(*field->mFieldController, *game));
        ASSERT_NO_FATAL_FAILURE(move());
        EXPECT_GE(game->mCurrentHitsCount, hit);
    }
    const int cleared = game->mCurrentHitsCount;

    // Saved mid-level: the twin keeps only its switch, and after the load it still hears its chips.
    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements(kLines));
    game = lines();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->mActive);
    ASSERT_NO_FATAL_FAILURE(playOn());
    ASSERT_FALSE(game->lines.empty());
    ASSERT_NO_FATAL_FAILURE(layLinesUnderTheHint(*field->mFieldController, *game));
    ASSERT_NO_FATAL_FAILURE(move());
    EXPECT_GE(game->mCurrentHitsCount, 1) << "after the load, with " << cleared << " cleared before it";
    for (int i = 0; i < 3 && game->getProgress() < 1.0f; ++i)
    {
        ASSERT_NO_FATAL_FAILURE(layLinesUnderTheHint(*field->mFieldController, *game));
        ASSERT_NO_FATAL_FAILURE(move());
    }
    EXPECT_GE(game->getProgress(), 1.0f) << "three lines cleared";
    EXPECT_FALSE(mode->mLevelFailed);
}

TEST_F(LinesLevel, TheLinesLevelFailsWhenAMoveLiftsALineOutOfTheField)
{
    ASSERT_NO_FATAL_FAILURE(start(kLines));
    TetrisGameElement* game = lines();
    ASSERT_NE(game, nullptr);
    for (int i = 0; i < 20 && !mode->mLevelFailed; ++i)
    {
        if (std::none_of(game->lines.begin(), game->lines.end(), [](const auto& l) { return l->mCellsList[0].y <= 1; }))
        {
            auto top = game->makeLine();
            top->mGroup = 5;
            top->mCellsList = {{8, 1}};
            top->mPosition = game->cellPoint({8, 1});
            game->lines.push_back(std::move(top));
        }
        ASSERT_NO_FATAL_FAILURE(move());
        game->getProgress();
    }
    EXPECT_TRUE(mode->mLevelFailed);
    EXPECT_EQ(mode->mLevelFailReason, 0);
}

class LinesPixels : public goal_test::GoalPixels
{
};

TEST_F(LinesPixels, ALineBeingCleared)
{
    ASSERT_NO_FATAL_FAILURE(start(kLines));
    auto* lines = element<TetrisGameElement>("TetrisGameElement");
    ASSERT_NE(lines, nullptr);
    ASSERT_NO_FATAL_FAILURE(move());
    ASSERT_NO_FATAL_FAILURE(move());
    ASSERT_NO_FATAL_FAILURE(layLinesUnderTheHint(*field->mFieldController, *lines));
    SwapFieldController& controller = *field->mFieldController;
    controller.onPress(field->toScreen(controller.mHintFirst->mPosition));
    controller.onRelease();
    controller.onPress(field->toScreen(controller.mHintSecond->mPosition));
    controller.onRelease();
    for (int i = 0; i < 240 && !lines->mClearing; ++i)
        frame();
    ASSERT_TRUE(lines->mClearing);
    run(0.3f);
    EXPECT_TRUE(VX::test::matchesReference("arcade_line_cleared", drawnQuarter([&] { drawElements(); }), 320, 240, 3));
}

// The field's nine by nine cells on the virtual screen, outside which no plate shows.
TEST_F(LinesPixels, ALineSlidingInFromBelowShowsOnlyInsideTheField)
{
    constexpr float kLeft = 430, kTop = 75, kRight = 1240, kBottom = 885;
    ASSERT_NO_FATAL_FAILURE(start(kLines));
    auto* lines = element<TetrisGameElement>("TetrisGameElement");
    ASSERT_NE(lines, nullptr);
    ASSERT_NO_FATAL_FAILURE(move());
    ASSERT_FALSE(lines->lines.empty());
    // Partly under the lower edge, wherever in the plate its point lies.
    lines->lines.back()->mPosition.y = kBottom - 20.0f;
    VX::RenderSystem& render = *mGame->getRenderSystem();
    // A first frame loads the mask's and plates' textures.
    VX::test::drawFrame(render, [&] { lines->drawMiddleLayers(); });
    render.beginFrame();
    std::vector<VX::DrawnQuad> quads;
    {
        VX::DrawnQuads seen;
        lines->drawMiddleLayers();
        quads = seen.quads();
    }
    render.flush();
    render.renderFrame();
    ASSERT_FALSE(quads.empty());
    bool cutAtTheEdge = false;
    for (const VX::DrawnQuad& q : quads)
    {
        EXPECT_GE(q.left, kLeft);
        EXPECT_LE(q.right, kRight);
        EXPECT_GE(q.top, kTop);
        EXPECT_LE(q.bottom, kBottom);
        cutAtTheEdge = cutAtTheEdge || (q.bottom == kBottom && q.top < kBottom);
    }
    EXPECT_TRUE(cutAtTheEdge) << "the sliding line shows down to the field's edge";
}

} // namespace
