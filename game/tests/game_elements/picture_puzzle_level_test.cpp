// The picture puzzles on their levels of ours, played headless with scripted moves until every
// piece is home, saved and loaded in the middle; and drawn off screen half-way, against its
// reference image.
#include "game/game_elements/arcade/picture_puzzle.h"

#include "puzzle_level_support.h"
#include "puzzle_steps.h"

namespace {

using puzzle_test::step;

class PicturePuzzleLevel : public puzzle_test::PuzzleLevel
{
protected:
    template <class T> T* play(const char* level, const char* type)
    {
        start(level);
        T* puzzle = element<T>(type);
        EXPECT_NE(puzzle, nullptr);
        return puzzle;
    }
    void solve(PuzzleGameElement& puzzle)
    {
        for (int i = 0; i < 120 && puzzle.getProgress() < 1.0f; ++i)
            ASSERT_TRUE(step(*this, puzzle)) << "no move reaches a piece";
        run(1.0f);
    }
};

TEST_F(PicturePuzzleLevel, ThePictureIsPutTogetherMoveByMoveAndSurvivesASaveOnTheWay)
{
    auto* puzzle = play<PuzzleGameElement>("level_puzzle_picture_xml", "PuzzleGameElement");
    ASSERT_NE(puzzle, nullptr);
    ASSERT_EQ(puzzle->mPieces.size(), 9u);
    EXPECT_FLOAT_EQ(puzzle->getProgress(), 0.0f);
    EXPECT_FALSE(puzzle->mPieces.back()->node.atHome());

    // Two selections swap two pieces; a piece that came home is placed.
    std::vector<VX::Vector2<float>> dealt;
    for (const auto& piece : puzzle->mPieces)
        dealt.push_back(piece->node.position);
    for (int i = 0; i < 6 && puzzle->mFirstSelected < 0; ++i)
        ASSERT_TRUE(step(*this, *puzzle));
    ASSERT_GE(puzzle->mFirstSelected, 0);
    for (int i = 0; i < 6 && puzzle->mFirstSelected >= 0; ++i)
        ASSERT_TRUE(step(*this, *puzzle));
    int moved = 0;
    for (std::size_t i = 0; i < puzzle->mPieces.size(); ++i)
    {
        const auto& piece = *puzzle->mPieces[i];
        moved += piece.node.position.x != dealt[i].x || piece.node.position.y != dealt[i].y ? 1 : 0;
        EXPECT_EQ(piece.placed, piece.node.atHome());
    }
    EXPECT_EQ(moved, 2);

    // Saved and loaded: the pieces are dealt anew, and the puzzle still hears the moves.
    ASSERT_NO_FATAL_FAILURE(restartFromSave("level_puzzle_picture_xml"));
    puzzle = element<PuzzleGameElement>("PuzzleGameElement");
    ASSERT_NE(puzzle, nullptr);
    EXPECT_TRUE(puzzle->mActive);
    ASSERT_TRUE(step(*this, *puzzle));
    EXPECT_GE(puzzle->mFirstSelected, 0) << "a move after the load selects a piece";

    ASSERT_NO_FATAL_FAILURE(solve(*puzzle));
    EXPECT_FLOAT_EQ(puzzle->getProgress(), 1.0f);
    for (const auto& piece : puzzle->mPieces)
        EXPECT_TRUE(piece->placed);
    goal->progress = 1.0f;
    EXPECT_TRUE(mode->isLevelGoalReached());
}

TEST_F(PicturePuzzleLevel, TheColourPuzzleIsPutTogetherByTheColoursOfTheMoves)
{
    auto* puzzle = play<PuzzleTwoGameElement>("level_puzzle_picture_colours_xml", "PuzzleTwoGameElement");
    ASSERT_NE(puzzle, nullptr);
    ASSERT_EQ(puzzle->mPieces.size(), 6u);
    EXPECT_FLOAT_EQ(puzzle->getProgress(), 0.0f);
    ASSERT_NO_FATAL_FAILURE(solve(*puzzle));
    EXPECT_FLOAT_EQ(puzzle->getProgress(), 1.0f);
}

class PicturePuzzlePixels : public puzzle_test::PuzzlePixels
{
};

// Half-way: some pieces home (faint, no edge), the others still dealt, one lifted (bright, gold edge).
TEST_F(PicturePuzzlePixels, APuzzleHalfWayDrawsItsPiecesInTheirStates)
{
    ASSERT_NO_FATAL_FAILURE(start("level_puzzle_picture_xml"));
    auto* puzzle = element<PuzzleGameElement>("PuzzleGameElement");
    ASSERT_NE(puzzle, nullptr);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(step(*this, *puzzle));
    if (puzzle->mFirstSelected < 0)
    {
        ASSERT_TRUE(step(*this, *puzzle));
    }
    run(0.5f);
    EXPECT_TRUE(VX::test::matchesReference("puzzle_picture_half_way", drawnQuarter([&] {
        mode->mGameField->draw();
        drawElements();
    }), 320, 240, 3));
}

} // namespace
