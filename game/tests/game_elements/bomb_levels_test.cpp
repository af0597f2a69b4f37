// The bomb level of ours played headless: the first bomb stands at the top, bombs count the moves
// down and free the locked cells until the level is won, a save in the middle still counts the
// next move, and a level whose moves run out is lost.
#include "game/game_elements/field_objects/bomb_game_element.h"
#include "animationeditor/text_scene_node.h"
#include "game/game_field/cell.h"

#include "field_object_levels.h"


namespace {

class BombLevel : public field_object_test::FieldObjectLevel
{
protected:
    BombGameElement* bombs() const { return element<BombGameElement>("BombGameElement"); }
    int lockedCells() const
    {
        int locked = 0;
        for (const ZoneCell& cell : bombs()->mZoneCells)
            locked += field->getCell(cell.mCell.x, cell.mCell.y)->mClickable ? 0 : 1;
        return locked;
    }
    static std::string label(const BombGameElement::Bomb& bomb)
    {
        auto* text = dynamic_cast<AE::TextSceneNode*>(AE::findNode(bomb.scene.get(), "text"));
        return text ? std::string(text->getText().begin(), text->getText().end()) : "?";
    }
};

TEST_F(BombLevel, BombsCountTheMovesDownAndFreeTheLockedCellsUntilTheLevelIsWon)
{
    ASSERT_NO_FATAL_FAILURE(start("level_bombs_xml"));
    goal->progress = 1.0f; // the level's own elements decide
    ASSERT_NE(bombs(), nullptr);
    ASSERT_EQ(bombs()->mZoneCells.size(), 10u);
    EXPECT_EQ(lockedCells(), 10);
    ASSERT_EQ(bombs()->mBombs.size(), 1u) << "the first bomb";
    EXPECT_EQ(bombs()->mBombs[0].chip, field->getCell(4, 1)->chip);
    EXPECT_EQ(label(bombs()->mBombs[0]), "3");
    EXPECT_FLOAT_EQ(bombs()->getProgress(), 0.0f);

    int moves = 0;
    bool exploded = false;
    for (; moves < 40 && !field->isLevelCompleted() && !mode->mLevelFailed; ++moves)
    {
        ASSERT_NO_FATAL_FAILURE(move());
        exploded = exploded || bombs()->getProgress() > 0.0f;
    }
    EXPECT_TRUE(exploded);
    EXPECT_FALSE(mode->mLevelFailed);
    EXPECT_TRUE(field->isLevelCompleted()) << "after " << moves << " moves, " << lockedCells() << " cells locked";
    EXPECT_EQ(lockedCells(), 0);
    EXPECT_FALSE(log.hasError());
}

TEST_F(BombLevel, ASaveInTheMiddleStillCountsTheNextMove)
{
    ASSERT_NO_FATAL_FAILURE(start("level_bombs_xml"));
    ASSERT_NO_FATAL_FAILURE(move());
    ASSERT_FALSE(bombs()->mBombs.empty());
    ASSERT_NO_FATAL_FAILURE(reloadWithSavedElements("level_bombs_xml"));
    mode->mGamefieldAlpha = 1.0f;
    ASSERT_NO_FATAL_FAILURE(run(4.0f));
    EXPECT_TRUE(bombs()->mActive);
    EXPECT_TRUE(bombs()->mTrigger->mActive) << "the loaded bombs still hear their chips";
    ASSERT_FALSE(bombs()->mBombs.empty());
    EXPECT_EQ(label(bombs()->mBombs[0]), "2") << "found again with its count";
    ASSERT_NO_FATAL_FAILURE(move());
    EXPECT_EQ(label(bombs()->mBombs[0]), "1");
}

TEST_F(BombLevel, RunningOutOfMovesLosesTheLevel)
{
    ASSERT_NO_FATAL_FAILURE(playOutTheMoves("level_bombs_xml", 2));
    EXPECT_LT(bombs()->getProgress(), 1.0f);
}

// The puzzle's level of the bombs: built, not skipped, and counting.
TEST_F(BombLevel, ThePuzzleLevelWithBombsPlaysThem)
{
    ASSERT_NO_FATAL_FAILURE(start("level_puzzle_4_3_xml"));
    ASSERT_NE(bombs(), nullptr);
    EXPECT_EQ(lockedCells(), 10);
    ASSERT_EQ(bombs()->mBombs.size(), 1u);
    ASSERT_NO_FATAL_FAILURE(move());
    EXPECT_EQ(label(bombs()->mBombs[0]), "2");
    EXPECT_FALSE(log.hasError());
}

} // namespace
