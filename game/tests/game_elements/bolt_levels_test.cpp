// The bolt level of ours played headless: the bolt's line (column 4 below its head) stays empty while the level fills, aimed
// moves on its head drive it out until the level is won (the cover clearing where chips go), a save
// in the middle keeps the bolt and the cover, and a level whose moves run out is lost.
#include "game/game_elements/field_objects/bolt_game_element.h"
#include "game/game_elements/field_objects/gamefield_filler.h"
#include "game/game_field/scenes/progressive_scene.h"

#include "field_object_levels.h"

#include <algorithm>

namespace {

using field_object_test::Cell2;

class BoltLevel : public field_object_test::FieldObjectLevel
{
protected:
    BoltGameElement* bolt() const { return element<BoltGameElement>("BoltGameElement"); }
    GamefieldFiller* cover() const { return element<GamefieldFiller>("GamefieldFiller"); }
    bool onHead(const Cell2& cell) const { return !bolt()->mZonesList.empty() && bolt()->mZonesList[0].mCell == cell; }
    int down() const
    {
        const auto& blocks = cover()->mBlocksList;
        return static_cast<int>(std::count_if(blocks.begin(), blocks.end(), [](const SceneZoneCell& b) { return b.mDestroy; }));
    }
};

TEST_F(BoltLevel, AimedMovesOnTheHeadDriveTheBoltOutUntilTheLevelIsWon)
{
    ASSERT_NO_FATAL_FAILURE(start("level_bolts_xml"));
    goal->progress = 1.0f; // the level's own elements decide
    ASSERT_NE(bolt(), nullptr);
    ASSERT_NE(cover(), nullptr);
    EXPECT_EQ(cover()->mBlocksList.size(), 81u);
    for (int row = 2; row <= 9; ++row)
    {
        const Cell* cell = field->getCell(4, row);
        EXPECT_TRUE(cell->empty) << row;
        EXPECT_EQ(cell->chip, nullptr) << "the line stayed empty while the level filled, row " << row;
    }
    EXPECT_FLOAT_EQ(bolt()->getProgress(), 0.0f);

    int moves = 0;
    for (; moves < 60 && !field->isLevelCompleted() && !mode->mLevelFailed; ++moves)
        ASSERT_NO_FATAL_FAILURE(aimedMove([&](const Cell2& cell) { return onHead(cell); }));
    EXPECT_FALSE(mode->mLevelFailed);
    EXPECT_TRUE(field->isLevelCompleted()) << "won after " << moves << " moves, " << bolt()->mHitCount << " hits left";
    EXPECT_FLOAT_EQ(bolt()->getProgress(), 1.0f);
    EXPECT_EQ(bolt()->mZonesList[0].mCell, (Cell2{4, 9}));
    run(3.0f);
    EXPECT_NEAR(bolt()->mBoltScene->mValue, 1.0f, 0.01f);
    for (int row = 2; row <= 9; ++row)
        EXPECT_FALSE(field->getCell(4, row)->empty) << row;
    EXPECT_GT(down(), 8) << "the cover cleared where chips went";
    EXPECT_FLOAT_EQ(cover()->getProgress(), 1.0f);
}

TEST_F(BoltLevel, ASaveInTheMiddleKeepsTheBoltAndTheCover)
{
    ASSERT_NO_FATAL_FAILURE(start("level_bolts_xml"));
    for (int i = 0; i < 20 && bolt()->mHitCount > 6; ++i)
        ASSERT_NO_FATAL_FAILURE(aimedMove([&](const Cell2& cell) { return onHead(cell); }));
    const int hitsLeft = bolt()->mHitCount;
    const Cell2 head = bolt()->mZonesList[0].mCell;
    const int covered = down();
    ASSERT_LT(hitsLeft, 8);
    ASSERT_GT(covered, 0);

    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements("level_bolts_xml"));
    EXPECT_TRUE(bolt()->mActive);
    EXPECT_EQ(bolt()->mHitCount, hitsLeft);
    EXPECT_EQ(bolt()->mZonesList[0].mCell, head);
    EXPECT_TRUE(bolt()->mTrigger->mActive) << "the loaded bolt still hears its chips";
    EXPECT_EQ(down(), covered);
}

TEST_F(BoltLevel, RunningOutOfMovesLosesTheLevel)
{
    ASSERT_NO_FATAL_FAILURE(playOutTheMoves("level_bolts_xml", 2));
    EXPECT_LT(bolt()->getProgress(), 1.0f);
}

// The puzzle's levels with a bolt and with the cover: built, not skipped, and open to play.
TEST_F(BoltLevel, ThePuzzleLevelsWithABoltAndACoverPlayThem)
{
    ASSERT_NO_FATAL_FAILURE(start("level_puzzle_2_4_xml"));
    ASSERT_NE(bolt(), nullptr);
    EXPECT_NE(bolt()->mBoltScene->getScene(), nullptr);
    for (int row = 2; row <= 9; ++row)
        EXPECT_EQ(field->getCell(4, row)->chip, nullptr) << row;
    for (int i = 0; i < 20 && bolt()->mHitCount == 8; ++i)
        ASSERT_NO_FATAL_FAILURE(aimedMove([&](const Cell2& cell) { return onHead(cell); }));
    EXPECT_LT(bolt()->mHitCount, 8);

    ASSERT_NO_FATAL_FAILURE(start("level_puzzle_1_6_xml"));
    ASSERT_NE(cover(), nullptr);
    EXPECT_EQ(cover()->mBlocksList.size(), 81u);
    ASSERT_NO_FATAL_FAILURE(move());
    EXPECT_GT(down(), 0);
    EXPECT_FALSE(log.hasError());
}

} // namespace
