// The turning picture on its level of ours, played headless with scripted moves until upright,
// saved and loaded on the way; and drawn off screen half-way through a step, against its reference
// image.
#include "game/game_elements/arcade/zone_circle_game_element.h"

#include "puzzle_level_support.h"

namespace {

using puzzle_test::PlannedSwap;

// A move whose chip of the move lies in the four right columns (on) or the four left ones (back).
template <class Fixture> bool turn(Fixture& test, bool forward)
{
    return test.moveWhere([&](const PlannedSwap& swap) { return forward ? swap.cell.x >= 5 : swap.cell.x <= 3; });
}

using TurningLevel = puzzle_test::PuzzleLevel;

TEST_F(TurningLevel, ThePictureIsTurnedUprightAndTurnsOnAfterALoad)
{
    ASSERT_NO_FATAL_FAILURE(start("level_puzzle_turning_xml"));
    auto* turning = element<ZoneCircleGameElement>("ZoneCircleGameElement");
    ASSERT_NE(turning, nullptr);
    ASSERT_NE(turning->mNode, nullptr);
    EXPECT_NE(turning->mCurrentFrame, turning->mCorrectFrame);
    EXPECT_EQ(turning->mNode->getColor().a(), 255) << "faded in";

    // A step back, then on again.
    const int start = turning->mCurrentFrame;
    ASSERT_TRUE(turn(*this, false));
    EXPECT_EQ(turning->mCurrentFrame, start == 0 ? 8 : (start == 1 ? 8 : start - 1));
    ASSERT_TRUE(turn(*this, true));

    ASSERT_NO_FATAL_FAILURE(restartFromSave("level_puzzle_turning_xml"));
    turning = element<ZoneCircleGameElement>("ZoneCircleGameElement");
    ASSERT_NE(turning, nullptr);
    EXPECT_TRUE(turning->mActive);
    for (int i = 0; i < 12 && turning->getProgress() < 1.0f; ++i)
        ASSERT_TRUE(turn(*this, true) || turn(*this, false));
    EXPECT_FLOAT_EQ(turning->getProgress(), 1.0f);
    run(1.0f);
    EXPECT_TRUE(turning->mCorrectShown) << "the glow came once it stood still";
    goal->progress = 1.0f;
    EXPECT_TRUE(mode->isLevelGoalReached());
}

class TurningPixels : public puzzle_test::PuzzlePixels
{
};

// The picture half-way through a step.
TEST_F(TurningPixels, APictureHalfWayThroughAStep)
{
    ASSERT_NO_FATAL_FAILURE(start("level_puzzle_turning_xml"));
    auto* turning = element<ZoneCircleGameElement>("ZoneCircleGameElement");
    ASSERT_NE(turning, nullptr);
    ASSERT_TRUE(moveWhere([](const PlannedSwap& swap) { return swap.cell.x >= 5; }, false, 0.0f));
    const AE::ISceneNode* disc = turning->mNode->getChildren().front();
    for (int i = 0; i < 600 && !disc->isPlaying(); ++i)
        frame();
    run(0.15f);
    EXPECT_TRUE(VX::test::matchesReference("puzzle_turning_step", drawnQuarter([&] {
        mode->mGameField->draw();
        drawElements();
    }), 320, 240, 3));
}

} // namespace
