// The rotor level of ours played headless: the wheel's cells are holes that never take a chip,
// aimed moves fill the four pods (turning the wheel on the way) until the level is won; a save in
// the middle keeps the wheel; a level whose moves run out is lost. Puzzle 5_4 is won within its
// moves on two boards, and not in the first half of them.
#include "game/game_elements/field_objects/rotor_game_element.h"
#include "game/game_elements/core/game_trigger.h"

#include "field_object_levels.h"

#include <cstdint>
#include <string>

namespace {

using field_object_test::Cell2;

class RotorLevel : public field_object_test::FieldObjectLevel
{
protected:
    RotorGameElement* rotor() const { return element<RotorGameElement>("RotorGameElement"); }
    bool wanted(const Cell2& cell) const { return field_object_test::toARotorPod(*field, *rotor(), cell); }
    bool turns(const Cell2& cell) const { return field_object_test::turnsTheRotor(*rotor(), cell); }
    // A player who aims at the pods: a chip for a pod, else a turn of the wheel, else the hint.
    void aimAtThePods()
    {
        const auto toAPod = [&](const Cell2& cell) { return wanted(cell); };
        const auto aTurn = [&](const Cell2& cell) { return turns(cell); };
        if (field_object_test::AimedSwap(*field)(toAPod) || field_object_test::AimedSwap(*field)(aTurn))
            run(4.0f);
        else
            ASSERT_NO_FATAL_FAILURE(move());
    }
};

TEST_F(RotorLevel, TheWheelsCellsStayHolesWhileAimedMovesFillThePodsAndWinTheLevel)
{
    ASSERT_NO_FATAL_FAILURE(start("level_rotor_xml"));
    goal->progress = 1.0f;
    ASSERT_NE(rotor(), nullptr);
    ASSERT_NE(rotor()->mContentNode, nullptr);
    for (const auto& cluster : rotor()->mClusters)
        ASSERT_NE(cluster.node, nullptr);
    int turns = 0;
    int moves = 0;
    for (; moves < 50 && !field->isLevelCompleted() && !mode->mLevelFailed; ++moves)
    {
        const std::uint32_t before = rotor()->mClusters[0].mTriggerClusterId;
        ASSERT_NO_FATAL_FAILURE(aimAtThePods());
        turns += rotor()->mClusters[0].mTriggerClusterId != before ? 1 : 0;
        for (int row = 4; row <= 6; ++row)
            for (int column = 3; column <= 5; ++column)
            {
                const Cell* cell = field->getCell(column, row);
                ASSERT_TRUE(cell->empty && !cell->chip) << column << "," << row;
            }
    }
    EXPECT_FALSE(mode->mLevelFailed);
    EXPECT_TRUE(field->isLevelCompleted()) << moves << " moves, progress " << rotor()->getProgress();
    EXPECT_GT(turns, 0) << "the wheel turned on the way";
    EXPECT_NEAR(rotor()->getProgress(), 1.02f, 1e-5f);
}

TEST_F(RotorLevel, ASaveInTheMiddleKeepsTheWheelAndItStillHears)
{
    ASSERT_NO_FATAL_FAILURE(start("level_rotor_xml"));
    goal->progress = 1.0f;
    for (int i = 0; i < 12 && rotor()->getProgress() < 0.2f; ++i)
        ASSERT_NO_FATAL_FAILURE(aimAtThePods());
    const float progress = rotor()->getProgress();
    ASSERT_GT(progress, 0.02f);
    std::vector<std::uint32_t> quadrants;
    for (const auto& cluster : rotor()->mClusters)
        quadrants.push_back(cluster.mTriggerClusterId);
    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements("level_rotor_xml"));
    goal->progress = 1.0f;
    EXPECT_FLOAT_EQ(rotor()->getProgress(), progress);
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(rotor()->mClusters[k].mTriggerClusterId, quadrants[k]);
    ASSERT_TRUE(rotor()->mTrigger->mActive);
    run(4.0f);
    for (int i = 0; i < 20 && rotor()->getProgress() == progress; ++i)
        ASSERT_NO_FATAL_FAILURE(aimAtThePods());
    EXPECT_GT(rotor()->getProgress(), progress) << "the loaded rotor still collects";
}

TEST_F(RotorLevel, RunningOutOfMovesLosesTheLevel)
{
    ASSERT_NO_FATAL_FAILURE(playOutTheMoves("level_rotor_xml", 2));
    EXPECT_LT(rotor()->getProgress(), 1.0f);
}

// The plain player of the goal levels (the hint's move) fills the chip goal in the second half of
// the moves; it does not aim at the pods, and a full pod in the quarter the hint keeps playing
// stops the wheel for it, so the pods are filled by a player who aims, within the same moves.
TEST_F(RotorLevel, PuzzleFiveFourIsWonWithinItsMovesAndNotInTheirFirstHalf)
{
    wonInTheSecondHalfOfItsMoves(
        "level_puzzle_5_4_xml", [&] { aimAtThePods(); },
        [&] { return "rotor " + std::to_string(rotor()->getProgress()); });
}

} // namespace
