// The unlimited lines variant: lines rise by the player's moves, the game is continued with its
// lines, and it ends when a move lifts a line out of the field, entering its table.
#include "game/game_elements/arcade/unlimited_tetris.h"

#include "unlimited_arcade_fixture.h"

#include <algorithm>

namespace {

using game_test::UnlimitedArcade;

TEST_F(UnlimitedArcade, TheLinesVariantRisesByMovesIsContinuedAndEndsWhenALineReachesTheTop)
{
    ASSERT_NO_FATAL_FAILURE(start(2));
    EXPECT_EQ(field().levelName, "unlimited_lines_xml");
    UnlimitedTetris* lines = element<UnlimitedTetris>();
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->lines.size(), 1u) << "the first line rose at the start";
    EXPECT_EQ(lines->lines[0]->mCellsList.front().y, 9);
    EXPECT_NE(lines->mCandle, nullptr);
    // Progress past 0.999 would switch the elements off while the mode waits for a failure.
    EXPECT_EQ(lines->mHitsGoal, 0) << "the endless level sets no lines to clear";
    EXPECT_NE(lines->mStencil, nullptr);

    std::size_t shown = lines->lines.size();
    int moves = 0;
    for (; moves < 4; ++moves)
        ASSERT_TRUE(hintedMove());
    EXPECT_GE(lines->lines.size() + std::size_t(lines->mCurrentHitsCount), shown + 1) << "moves raise lines";
    frames(30);
    shown = lines->lines.size();
    std::vector<std::vector<VX::Vector2<int>>> cells;
    for (const auto& line : lines->lines)
        cells.push_back(line->mCellsList);
    const std::uint32_t points = field().mGamePoints;

    leaveAndContinue();
    lines = element<UnlimitedTetris>();
    ASSERT_NE(lines, nullptr);
    frames(10);
    ASSERT_EQ(lines->lines.size(), shown) << "the continued game has its lines, and continuing is no move";
    for (std::size_t i = 0; i < shown; ++i)
        EXPECT_EQ(lines->lines[i]->mCellsList, cells[i]);
    EXPECT_EQ(field().mGamePoints, points);

    scoreAboveTheBest(2);
    // A one-cell line in the top row: a move either hits it or lifts it out of the field.
    for (int tries = 0; tries < 30 && !extension().mLevelFailed; ++tries)
    {
        if (std::none_of(lines->lines.begin(), lines->lines.end(), [](const auto& l) { return l->mCellsList[0].y <= 1; }))
        {
            auto top = lines->makeLine();
            top->mGroup = 5;
            top->mCellsList = {{8, 1}};
            top->mPosition = lines->cellPoint({8, 1});
            lines->lines.push_back(std::move(top));
        }
        ASSERT_TRUE(hintedMove());
        frames(10);
    }
    EXPECT_TRUE(extension().mLevelFailed);
    EXPECT_EQ(extension().mLevelFailReason, 0);
    expectEnteredIntoTable(2);
}

} // namespace
