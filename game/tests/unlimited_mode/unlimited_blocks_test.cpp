// The unlimited falling-blocks variant: the stack rises by the player's moves, the game is continued
// with its blocks, and it ends when the stack reaches the top rows, entering its table.
#include "game/game_elements/arcade/unlimited_tetris_two.h"
#include "game/game_field/scenes/progressive_scene.h"

#include "unlimited_arcade_fixture.h"

#include <algorithm>

namespace {

using game_test::UnlimitedArcade;

TEST_F(UnlimitedArcade, TheFallingBlocksVariantRisesIsContinuedWithItsBlocksAndEndsAtTheTop)
{
    ASSERT_NO_FATAL_FAILURE(start(3));
    EXPECT_EQ(field().levelName, "unlimited_timer_xml");
    UnlimitedTetrisTwo* blocks = element<UnlimitedTetrisTwo>();
    ASSERT_NE(blocks, nullptr);
    EXPECT_EQ(blocks->mStepsForCreating, 8);
    EXPECT_NE(blocks->mGlass, nullptr);
    ASSERT_NE(blocks->mScaleGauge->getScene(), nullptr);

    // The ninth counted swap raises the stack (the hint's moves here stack their blocks in one
    // column, so the test does not play all nine).
    blocks->mCurrentSteps = 8;
    ASSERT_TRUE(hintedMove());
    std::size_t segments = 0;
    for (const auto& block : blocks->mBlocksList)
        segments += block->mCellsList.size();
    // The rise started the count again and a new row of seven waits below the field; the row that
    // entered may already be gone with a full row that the move's chain completed.
    EXPECT_EQ(blocks->mCurrentSteps, 0);
    ASSERT_FALSE(blocks->mBlocksList.empty());
    const auto& waiting = blocks->mBlocksList.back()->mCellsList;
    EXPECT_EQ(waiting.size(), 7u);
    EXPECT_TRUE(std::all_of(waiting.begin(), waiting.end(), [](const FallingBlocks::Segment& s) { return s.mCell.y == 10; }));
    const std::int32_t steps = blocks->mCurrentSteps;
    ASSERT_FALSE(extension().mLevelFailed);

    leaveAndContinue();
    blocks = element<UnlimitedTetrisTwo>();
    ASSERT_NE(blocks, nullptr);
    std::size_t restored = 0;
    for (const auto& block : blocks->mBlocksList)
        restored += block->mCellsList.size();
    EXPECT_EQ(restored, segments);
    EXPECT_EQ(blocks->mCurrentSteps, steps);

    scoreAboveTheBest(3);
    // A tower up to row 4 resting on a short waiting row and the next rise: the stack reaches the
    // top rows. No other blocks, so that no row the move's own block lands in can fill and take the
    // tower down with it.
    blocks->mBlocksList.clear();
    auto tower = std::make_unique<FallingBlocks::Block>();
    for (int row = 4; row <= 9; ++row)
        tower->mCellsList.push_back({{0, row}});
    auto waitingRow = std::make_unique<FallingBlocks::Block>();
    for (int column = 0; column < 4; ++column)
        waitingRow->mCellsList.push_back({{column, 10}});
    blocks->mBlocksList.push_back(std::move(tower));
    blocks->mBlocksList.push_back(std::move(waitingRow));
    blocks->mCurrentSteps = blocks->mStepsForCreating;
    ASSERT_TRUE(hintedMove());
    frames(20);
    EXPECT_TRUE(extension().mLevelFailed);
    expectEnteredIntoTable(3);
}

} // namespace
