// The bell lines level of ours played headless: aimed moves light the bells of both lines, which
// step across the field to their ends, and the level is won; a save in the middle keeps both lines
// and they still hear; a level whose moves run out is lost. Puzzle 5_5 is won within its moves on
// two boards, and not in the first half of them.
#include "game/game_elements/field_objects/ding_dong_game_element.h"
#include "game/game_elements/core/game_trigger.h"

#include "field_object_levels.h"

#include <cstdint>
#include <string>

namespace {

using field_object_test::Cell2;

class DingDongLevel : public field_object_test::FieldObjectLevel
{
protected:
    DingDongGameElement* bells() const { return element<DingDongGameElement>("DingDongGameElement"); }
    bool unlit(const Cell2& cell) const { return field_object_test::unlitBell(*bells(), cell); }
    int steps() const { return static_cast<int>(bells()->mDing->mCurrentStep + bells()->mDong->mCurrentStep); }
};

TEST_F(DingDongLevel, AimedMovesRingBothLinesToTheirEndsAndWinTheLevel)
{
    ASSERT_NO_FATAL_FAILURE(start("level_ding_dong_xml"));
    goal->progress = 1.0f;
    ASSERT_NE(bells(), nullptr);
    ASSERT_NE(bells()->mDing->mScene, nullptr);
    ASSERT_EQ(bells()->mDing->mStepMarkers.size(), 3u);
    int moves = 0;
    for (; moves < 60 && !field->isLevelCompleted() && !mode->mLevelFailed; ++moves)
        ASSERT_NO_FATAL_FAILURE(aimedMove([&](const Cell2& cell) { return unlit(cell); }));
    EXPECT_FALSE(mode->mLevelFailed);
    EXPECT_TRUE(field->isLevelCompleted()) << moves << " moves, steps " << steps();
    EXPECT_EQ(bells()->mDing->mPosition, 7u);
    EXPECT_EQ(bells()->mDong->mPosition, 8u);
}

TEST_F(DingDongLevel, ASaveInTheMiddleKeepsBothLinesAndTheyStillHear)
{
    ASSERT_NO_FATAL_FAILURE(start("level_ding_dong_xml"));
    goal->progress = 1.0f;
    for (int i = 0; i < 20 && steps() < 1; ++i)
        ASSERT_NO_FATAL_FAILURE(aimedMove([&](const Cell2& cell) { return unlit(cell); }));
    ASSERT_GE(steps(), 1);
    const std::uint32_t ding = bells()->mDing->mPosition;
    const std::uint32_t dong = bells()->mDong->mPosition;
    const auto litDing = bells()->mDing->mFilledClusters;
    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements("level_ding_dong_xml"));
    goal->progress = 1.0f;
    EXPECT_EQ(bells()->mDing->mPosition, ding);
    EXPECT_EQ(bells()->mDong->mPosition, dong);
    EXPECT_EQ(bells()->mDing->mFilledClusters, litDing);
    ASSERT_TRUE(bells()->mDing->mTrigger->mActive);
    run(4.0f);
    const int before = steps();
    for (int i = 0; i < 20 && steps() == before; ++i)
        ASSERT_NO_FATAL_FAILURE(aimedMove([&](const Cell2& cell) { return unlit(cell); }));
    EXPECT_GT(steps(), before) << "the loaded lines still step";
}

TEST_F(DingDongLevel, RunningOutOfMovesLosesTheLevel)
{
    ASSERT_NO_FATAL_FAILURE(playOutTheMoves("level_ding_dong_xml", 2));
    EXPECT_FLOAT_EQ(bells()->getProgress(), 0.0f);
}

// The plain player of the goal levels (the hint's move) fills the chip goal in the second half of
// the moves; a player who aims at the unlit bells rings both lines within the same moves.
TEST_F(DingDongLevel, PuzzleFiveFiveIsWonWithinItsMovesAndNotInTheirFirstHalf)
{
    wonInTheSecondHalfOfItsMoves(
        "level_puzzle_5_5_xml", [&] { aimedMove([&](const Cell2& cell) { return unlit(cell); }); },
        [&] { return "steps " + std::to_string(steps()); });
}

} // namespace
