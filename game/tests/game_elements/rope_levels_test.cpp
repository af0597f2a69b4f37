// The rope level of ours played headless: the tied chips carry the rope and the bottom cells stay
// empty while the level fills, aimed moves free the tied chips until the rope lifts off and the
// cells fill, a save in the middle keeps the tied chips, and a level whose moves run out is lost.
#include "game/game_elements/field_objects/locked_rope_game_element.h"
#include "animationeditor/marker.h"
#include "game/game_field/cell.h"

#include "field_object_levels.h"

#include <algorithm>

namespace {

using field_object_test::Cell2;

class RopeLevel : public field_object_test::FieldObjectLevel
{
protected:
    LockedRopeGameElement* rope() const { return element<LockedRopeGameElement>("LockedRopeGameElement"); }
    bool wanted(const Cell2& cell) const { return field_object_test::tiedChip(*field, *rope(), cell); }
    int reservedCells() const
    {
        int reserved = 0;
        for (int column = 3; column <= 5; ++column)
            reserved += field->getCell(column, 9)->reserved && !field->getCell(column, 9)->chip ? 1 : 0;
        return reserved;
    }
};

TEST_F(RopeLevel, AimedMovesFreeTheTiedChipsUntilTheRopeLiftsOffAndTheCellsFill)
{
    ASSERT_NO_FATAL_FAILURE(start("level_ropes_xml"));
    goal->progress = 1.0f; // the level's own elements decide
    ASSERT_NE(rope(), nullptr);
    ASSERT_EQ(rope()->mLockedCount, 7u);
    EXPECT_EQ(reservedCells(), 3) << "the bottom cells stayed empty while the level filled";
    for (int column = 1; column <= 7; ++column)
        EXPECT_TRUE(field->getCell(column, 5)->chip->hasBehaviorType(Behavior::typeFromName("LockRope")));
    ASSERT_NE(rope()->mFinishMarker, nullptr);

    int moves = 0;
    for (; moves < 40 && !field->isLevelCompleted() && !mode->mLevelFailed; ++moves)
        ASSERT_NO_FATAL_FAILURE(aimedMove([&](const Cell2& cell) { return wanted(cell); }));
    EXPECT_FALSE(mode->mLevelFailed);
    EXPECT_TRUE(field->isLevelCompleted()) << "after " << moves << " moves, " << rope()->mLockedChips.size() << " tied";
    EXPECT_NE(rope()->mFinishMarker->getState(), AE::Marker::kStopped) << "the rope lifted off";
    run(2.0f);
    EXPECT_EQ(reservedCells(), 0) << "the bottom cells took chips";
    EXPECT_FALSE(log.hasError());
}

TEST_F(RopeLevel, ASaveInTheMiddleKeepsTheTiedChips)
{
    ASSERT_NO_FATAL_FAILURE(start("level_ropes_xml"));
    for (int i = 0; i < 3; ++i)
        ASSERT_NO_FATAL_FAILURE(aimedMove([&](const Cell2& cell) { return wanted(cell); }));
    const std::size_t tied = rope()->mLockedChips.size();
    ASSERT_LT(tied, 7u);
    ASSERT_GT(tied, 0u);
    std::vector<Cell2> cells;
    for (const auto& locked : rope()->mLockedChips)
        cells.push_back({static_cast<int>(locked.chip->mPosition.x), static_cast<int>(locked.chip->mPosition.y)});
    const float progress = rope()->getProgress();

    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements("level_ropes_xml"));
    EXPECT_TRUE(rope()->mActive);
    EXPECT_TRUE(rope()->mTrigger->mActive) << "the loaded rope still hears its chips";
    ASSERT_EQ(rope()->mLockedChips.size(), tied);
    for (std::size_t i = 0; i < tied; ++i)
        EXPECT_EQ(rope()->mLockedChips[i].chip, field->getCell(cells[i].x, cells[i].y)->chip) << i;
    EXPECT_FLOAT_EQ(rope()->getProgress(), progress);
}

TEST_F(RopeLevel, RunningOutOfMovesLosesTheLevel)
{
    ASSERT_NO_FATAL_FAILURE(playOutTheMoves("level_ropes_xml", 2));
    EXPECT_LT(rope()->getProgress(), 1.0f);
}

// The puzzle's level of the ropes: built, not skipped, and freeing.
TEST_F(RopeLevel, ThePuzzleLevelWithRopesPlaysThem)
{
    ASSERT_NO_FATAL_FAILURE(start("level_puzzle_4_4_xml"));
    ASSERT_NE(rope(), nullptr);
    EXPECT_EQ(rope()->mLockedCount, 7u);
    EXPECT_EQ(reservedCells(), 3);
    ASSERT_NO_FATAL_FAILURE(aimedMove([&](const Cell2& cell) { return wanted(cell); }));
    EXPECT_GT(rope()->getProgress(), 0.0f);
    EXPECT_FALSE(log.hasError());
}

} // namespace
