// The field's grid lookups, level clearing, cells, chips made in cells and the completion test.
#include "field_fixture.h"

#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_field/game_tasks.h"

namespace {

using fieldtest::FieldTest;

// Plays a 6 x 6 level through the fixture and checks the field's state after direct calls: which
// cell a point falls in, which delayed tasks outlive a cleared level, which chip a cell holds. The
// task test and the completion test also step time by hand, since their results appear only once
// the queue or a frame has run. Row 0 lies above the field proper, so the rows in play are 1 to 6.
bool gRan[3];
// The task takes this function as a template argument, so it cannot capture anything and has to
// report through a global.
void markRan(int channel) { gRan[channel] = true; }

class GameFieldTest : public FieldTest
{
protected:
    // Each row is the one above shifted by one, so no colour repeats within a row or column and no
    // ready line disturbs the chips or the points.
    void SetUp() override { play({"123456", "234561", "345612", "456123", "561234", "612345"}); }
};

TEST_F(GameFieldTest, CellLookupsTruncateTowardZeroAndStayInTheGrid)
{
    const struct
    {
        float x, y;
        int column, row; // -1: no cell
    } cases[] = {
        {-0.5f, 3.0f, 0, 3}, {2.0f, -1.2f, -1, -1}, {5.99f, 6.99f, 5, 6}, {6.0f, 1.0f, -1, -1},
        {0.0f, 7.0f, -1, -1}, {3.5f, 0.2f, 3, 0},  {-1.0f, 2.0f, -1, -1},
    };
    for (const auto& c : cases)
    {
        const Cell* cell = field->getCellAt(c.x, c.y);
        if (c.column < 0)
        {
            EXPECT_EQ(cell, nullptr) << c.x << ", " << c.y;
            continue;
        }
        ASSERT_NE(cell, nullptr) << c.x << ", " << c.y;
        EXPECT_EQ(cell->x, c.column);
        EXPECT_EQ(cell->y, c.row);
    }
    // Row 0's top-left corner is at (100, 100) on screen; a point left of or above it is nothing.
    EXPECT_EQ(field->getCellAtScreenPoint(100.0f + 2 * 90.0f + 5.0f, 100.0f + 3 * 90.0f + 89.0f), field->getCell(2, 3));
    // 99 is 1/90 of a cell left of the grid. Truncating -0.011 would give column 0, as it does for
    // -0.5 in the table, so the screen lookup must refuse the point itself.
    EXPECT_EQ(field->getCellAtScreenPoint(99.0f, 150.0f), nullptr);
    EXPECT_EQ(field->getCellAtScreenPoint(150.0f, 99.0f), nullptr);
    EXPECT_EQ(field->cellTopLeft(2.0f, 3.0f), VX::Vector2<float>(280.0f, 370.0f));
}

TEST_F(GameFieldTest, ClearingAnActivatedLevelKeepsOnlyChannelTwoTasks)
{
    gRan[0] = gRan[1] = gRan[2] = false;
    // The channel number is also the argument handed to markRan, so the index of a set flag names
    // the channel whose task survived.
    for (int channel = 0; channel < 3; ++channel)
        field->addTask(new Param1Task<int, &markRan>(0.0f, channel, channel));
    VX::test::ScopedLogCapture watch;
    field->clearLevel();
    EXPECT_TRUE(watch.contains("Gamefield OtherProperties = NULL"));
    EXPECT_NE(field->workingGrid(), nullptr) << "the working grid plays on";
    tasks.update(0.1f);
    EXPECT_FALSE(gRan[0]);
    EXPECT_FALSE(gRan[1]);
    EXPECT_TRUE(gRan[2]);
}

TEST_F(GameFieldTest, SolidityDropsOnlyFromTwoUp)
{
    Cell* cell = field->getCell(1, 1);
    // A solidity of 1 is the floor for lowering, while 0 and negative values pass through
    // untouched instead of being pulled up to it.
    for (const auto& [before, after] : {std::pair{1, 1}, {2, 1}, {5, 4}, {0, 0}, {-3, -3}})
    {
        cell->solidity = before;
        Cell::reduceSolidity(cell, field);
        EXPECT_EQ(cell->solidity, after) << before;
    }
    Cell::reduceSolidity(nullptr, field);
}

TEST_F(GameFieldTest, AChipMadeInAnOccupiedCellTakesItOverDestroyingTheStandingOne)
{
    // Taken before the call because the comparison is with the 10 points the standing chip brings,
    // not with a total.
    const std::uint32_t points = field->mGamePoints;
    Chip* made = field->createChipInCell({2.5f, 2.5f}, "Bomb_5");
    EXPECT_EQ(field->mGamePoints, points + 10) << "the standing chip was destroyed";
    EXPECT_EQ(field->mDestroyedChips[GameField::DestroyedPlain], 1u);
    EXPECT_EQ(chipAt(2, 2), made);
    EXPECT_EQ(made->mPrototypeName, "Bomb_5");
    EXPECT_EQ(made->mPosition, VX::Vector2<float>(2.5f, 2.5f));

    // A chip that is not standing cannot be destroyed; the new chip takes the cell anyway.
    Chip* moving = chipAt(3, 2);
    moving->mState = ANIM;
    Chip* second = field->createChipInCell({3.5f, 2.5f}, "Simple_1");
    EXPECT_FALSE(moving->mDestroyed);
    EXPECT_EQ(chipAt(3, 2), second);

    // Outside the grid the chip is made but no cell holds it.
    Chip* outside = field->createChipInCell({9.5f, 2.5f}, "Simple_1");
    EXPECT_EQ(outside->mPosition.x, 9.5f);
}

TEST_F(GameFieldTest, TheLevelIsCompletedByItsElementsOnceTheyAreActive)
{
    // An element whose progress the test sets directly, so completion can be probed at exact
    // values.
    struct Goal : IGameElement
    {
        using IGameElement::IGameElement;
        float getProgress() override { return progress; }
        float progress = 0.0f;
    };
    GameElementsManager* elements = levelElements(field);
    auto* goal = new Goal(elements, extension.get());
    elements->addElement(goal);
    EXPECT_FALSE(elements->mActivated);
    frame_(0.0f);
    ASSERT_TRUE(elements->mActivated) << "the first playing frame activates the elements";
    EXPECT_TRUE(goal->mActive);
    EXPECT_TRUE(extension->mCanHideGamefield);
    EXPECT_FALSE(field->isLevelCompleted());
    // The limit is exclusive: 0.999 is still unfinished and 0.9991 is enough.
    goal->progress = 0.999f;
    EXPECT_FALSE(field->isLevelCompleted());
    goal->progress = 0.9991f;
    EXPECT_TRUE(field->isLevelCompleted());
    // With progress back at zero, only the failure flag can make the next check true.
    goal->progress = 0.0f;
    extension->mLevelFailed = true;
    EXPECT_TRUE(field->isLevelCompleted());

    frame_(0.1f);
    EXPECT_TRUE(field->mFinished);
    EXPECT_FALSE(elements->mActivated);
    EXPECT_FALSE(extension->mCanHideGamefield);
    // Without active elements the field's own flag decides.
    extension->mLevelFailed = false;
    // The frame above left mFinished set, so the answer stays true after the failure flag is
    // cleared; resetting mFinished turns it false.
    EXPECT_TRUE(field->isLevelCompleted());
    field->mFinished = false;
    EXPECT_FALSE(field->isLevelCompleted());
}

TEST_F(GameFieldTest, RespawnMarksAreTheLevelsRowOne)
{
    for (int column = 0; column < 6; ++column)
        for (int row = 0; row <= 6; ++row)
            EXPECT_EQ(field->getCell(column, row)->respawn, row == 1 ? 1u : 0u);
    field->disableCellRespawn(2, 1);
    // Column 9 is outside the grid, and the call has to ignore it.
    field->disableCellRespawn(9, 1);
    EXPECT_EQ(field->getCell(2, 1)->respawn, 0u);
}

} // namespace
