// The rotation paths on their level of ours, played headless with scripted moves until every ring
// is sorted, saved and loaded on the way; and drawn off screen with a path shifting, against its
// reference image.
#include "game/game_elements/arcade/rotation_game_element.h"

#include "puzzle_level_support.h"
#include "puzzle_steps.h"

namespace {

using puzzle_test::PlannedSwap;
using puzzle_test::plan;

using RotationLevel = puzzle_test::PuzzleLevel;

TEST_F(RotationLevel, TheRingsAreSortedByTheColoursOfTheMovesAndAfterALoad)
{
    ASSERT_NO_FATAL_FAILURE(start("level_puzzle_rotation_xml"));
    auto* rotation = element<RotationGameElement>("RotationGameElement");
    ASSERT_NE(rotation, nullptr);
    ASSERT_EQ(rotation->mPoints.size(), 15u);
    EXPECT_FLOAT_EQ(rotation->getProgress(), 0.0f);
    EXPECT_EQ(plan(*rotation).size(), 6u) << "six turns solve the level as shipped";

    ASSERT_TRUE(puzzle_test::step(*this, *rotation));
    ASSERT_NO_FATAL_FAILURE(restartFromSave("level_puzzle_rotation_xml"));
    rotation = element<RotationGameElement>("RotationGameElement");
    ASSERT_NE(rotation, nullptr);
    EXPECT_TRUE(rotation->mActive);
    for (int i = 0; i < 40 && rotation->getProgress() < 1.0f; ++i)
        ASSERT_TRUE(puzzle_test::step(*this, *rotation));
    EXPECT_FLOAT_EQ(rotation->getProgress(), 1.0f);
    for (const auto& place : rotation->mPoints)
    {
        ASSERT_NE(place->item->piece.node, nullptr);
        EXPECT_EQ(place->item->piece.node->getStoredWorldPosition().x, place->position.x) << "at rest on its place";
    }
    goal->progress = 1.0f;
    EXPECT_TRUE(mode->isLevelGoalReached());
}

class RotationPixels : public puzzle_test::PuzzlePixels
{
};

// The rings with a path on its way.
TEST_F(RotationPixels, APathShiftingDrawsItsItemsOnTheWay)
{
    ASSERT_NO_FATAL_FAILURE(start("level_puzzle_rotation_xml"));
    auto* rotation = element<RotationGameElement>("RotationGameElement");
    ASSERT_NE(rotation, nullptr);
    const RotationGameElement::RotationPath& path = *rotation->mPaths[plan(*rotation).front()];
    ASSERT_TRUE(moveWhere([&](const PlannedSwap& swap) { return swap.group == path.group; }, false, 0.0f));
    for (int i = 0; i < 600 && !path.places.front()->item->piece.sliding(); ++i)
        frame();
    run(0.25f);
    EXPECT_TRUE(VX::test::matchesReference("puzzle_rotation_shifting", drawnQuarter([&] {
        mode->mGameField->draw();
        drawElements();
    }), 320, 240, 3));
}

} // namespace
