// The falling blocks in a test level of ours on the shipped content: played with the hint's swaps,
// the stack rising, rows cleared to the goal, the stack reaching the top, saved and loaded
// mid-level; and drawn off screen against the reference image of a falling block.
#include "game/game_elements/arcade/tetris_two_game_element.h"
#include "game/game_elements/core/game_trigger.h"

#include "arcade_level_support.h"

namespace {

constexpr const char* kBlocks = "level_arcade_blocks_xml";

class BlocksLevel : public arcade_test::ArcadeLevel
{
protected:
    TetrisTwoGameElement* blocks() const { return element<TetrisTwoGameElement>("TetrisTwoGameElement"); }
};

TEST_F(BlocksLevel, TheBlocksLevelRisesByMovesClearsItsRowsFailsAtTheTopAndHearsItsChipsAfterALoad)
{
    ASSERT_NO_FATAL_FAILURE(start(kBlocks));
    TetrisTwoGameElement* game = blocks();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->mBlocksList.size(), 1u);
    for (int i = 0; i < 4; ++i)
        ASSERT_NO_FATAL_FAILURE(move());
    EXPECT_GE(game->mBlocksList.size(), 2u) << "the fourth counted swap raised the stack";
    EXPECT_FALSE(mode->mLevelFailed);

    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements(kBlocks));
    game = blocks();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(game->mTrigger->mActive) << "switched on again after the load";
    ASSERT_NO_FATAL_FAILURE(playOn());
    ASSERT_NO_FATAL_FAILURE(move());
    EXPECT_EQ(game->mCurrentSteps, 1) << "the first move after the load counts";

    // Two full rows: the goal.
    for (int row = 8; row <= 9; ++row)
    {
        auto full = std::make_unique<FallingBlocks::Block>();
        for (int x = 0; x < 9; ++x)
            full->mCellsList.push_back({{x, row}});
        game->mBlocksList.push_back(std::move(full));
    }
    run(2.5f);
    EXPECT_FLOAT_EQ(game->getProgress(), 1.0f);
    EXPECT_FALSE(mode->mLevelFailed);

    // A tower up to row 3: lost.
    auto tower = std::make_unique<FallingBlocks::Block>();
    for (int row = 3; row <= 9; ++row)
        tower->mCellsList.push_back({{4, row}});
    game->mBlocksList.push_back(std::move(tower));
    run(0.2f);
    EXPECT_TRUE(mode->mLevelFailed);
}

class BlocksPixels : public goal_test::GoalPixels
{
};

TEST_F(BlocksPixels, ABlockFallingAndAGhostBlock)
{
    ASSERT_NO_FATAL_FAILURE(start(kBlocks));
    auto* blocks = element<TetrisTwoGameElement>("TetrisTwoGameElement");
    ASSERT_NE(blocks, nullptr);
    auto base = std::make_unique<FallingBlocks::Block>();
    for (int x = 0; x < 9; x += 2)
        base->mCellsList.push_back({{x, 9}});
    blocks->mBlocksList.push_back(std::move(base));
    blocks->createBlock({{3, 2}, {4, 2}, {5, 2}}, false);
    blocks->createBlock({{7, 1}, {7, 2}}, true);
    run(0.4f);
    ASSERT_GT(blocks->mBlocksList.back()->mCellsList[0].mFallSteps, 0) << "still falling";
    EXPECT_TRUE(VX::test::matchesReference("arcade_falling_block", drawnQuarter([&] { drawElements(); }), 320, 240, 3));
}

} // namespace
