// The memory pairs on their level of ours, played headless with scripted moves until every pair is
// found, with a wrong pair and a save on the way; and drawn off screen with pairs open, against its
// reference image.
#include "game/game_elements/arcade/paires_game_element.h"

#include "puzzle_level_support.h"
#include "puzzle_steps.h"

namespace {

using puzzle_test::choosePicture;
using puzzle_test::step;

class PairsLevel : public puzzle_test::PuzzleLevel
{
};

TEST_F(PairsLevel, EveryPairIsFoundMoveByMoveWithAWrongPairAndASaveOnTheWay)
{
    ASSERT_NO_FATAL_FAILURE(start("level_puzzle_pairs_xml"));
    auto* pairs = element<PairesGameElement>("PairesGameElement");
    ASSERT_NE(pairs, nullptr);
    ASSERT_EQ(pairs->mPieces.size(), 9u);
    EXPECT_FLOAT_EQ(pairs->getProgress(), 0.0f);

    // A wrong pair: two pictures of different kinds, closed again a second later.
    const auto differs = [&](int i) { return pairs->mPieces[i]->group != pairs->mPieces[0]->group; };
    ASSERT_TRUE(choosePicture(*this, *pairs, 0));
    int other = 1;
    while (!differs(other) || !choosePicture(*this, *pairs, other))
        ASSERT_LT(++other, 9) << "no move reaches a picture of another kind";
    EXPECT_FALSE(pairs->mWrongPair) << "three seconds of settling closed it";
    EXPECT_EQ(pairs->mFirstSelected, -1);
    EXPECT_FALSE(pairs->mPieces[0]->matched);

    // Saved and loaded: dealt anew, still hearing the moves.
    ASSERT_NO_FATAL_FAILURE(restartFromSave("level_puzzle_pairs_xml"));
    pairs = element<PairesGameElement>("PairesGameElement");
    ASSERT_NE(pairs, nullptr);
    EXPECT_TRUE(pairs->mActive);
    ASSERT_TRUE(step(*this, *pairs));
    EXPECT_GE(pairs->mFirstSelected, 0) << "a move after the load opens a picture";

    for (int i = 0; i < 120 && pairs->getProgress() < 1.0f; ++i)
        ASSERT_TRUE(step(*this, *pairs)) << "no move reaches a picture";
    EXPECT_FLOAT_EQ(pairs->getProgress(), 1.0f);
    int matched = 0;
    for (const auto& picture : pairs->mPieces)
        matched += picture->matched ? 1 : 0;
    EXPECT_EQ(matched, 8) << "the star has no twin";
    goal->progress = 1.0f;
    EXPECT_TRUE(mode->isLevelGoalReached());
}

class PairsPixels : public puzzle_test::PuzzlePixels
{
};

// A found pair (faint faces, gold marks) and one card open, the others closed.
TEST_F(PairsPixels, OpenPairsAndClosedCardsDrawAsTheirStates)
{
    ASSERT_NO_FATAL_FAILURE(start("level_puzzle_pairs_xml"));
    auto* pairs = element<PairesGameElement>("PairesGameElement");
    ASSERT_NE(pairs, nullptr);
    for (int i = 0; i < 20; ++i)
    {
        int matched = 0;
        for (const auto& picture : pairs->mPieces)
            matched += picture->matched ? 1 : 0;
        if (matched >= 2 && pairs->mFirstSelected >= 0)
            break;
        ASSERT_TRUE(step(*this, *pairs));
    }
    run(0.5f);
    EXPECT_TRUE(VX::test::matchesReference("puzzle_pairs_open", drawnQuarter([&] {
        mode->mGameField->draw();
        drawElements();
    }), 320, 240, 3));
}

} // namespace
