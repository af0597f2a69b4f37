// Delayed field tasks: what they find when they run, and which ones a level's end drops.
#include "field_fixture.h"

#include "game/game_field/game_tasks.h"
#include "render/animation.h"

namespace {

using fieldtest::FieldTest;

// Field tasks are checked at two moments: when they are queued, where an unsuitable cell leaves
// the queue empty, and when they run, where the cell is looked up afresh. The tests advance the
// queue with tasks.update alone, or call the GameTasks functions directly to skip the delay. The
// board has no three equal neighbours in a row or column, so it starts without a line.
const std::vector<std::string> kBoard = {"152311", "341462", "453535", "232624", "216146", "516331"};

class GameTasksTest : public FieldTest
{
protected:
    void SetUp() override
    {
        play(kBoard);
        field->mRespawnChips = false;
    }
};

TEST_F(GameTasksTest, ADestroyTaskTakesTheChipThatIsInTheCellWhenItRuns)
{
    // Queued only for a chip in a cell of the field proper.
    field->scheduleDestroyChipInCell(2, 0, 0.0f);
    field->scheduleDestroyChipInCell(6, 2, 0.0f);
    field->scheduleDestroyChipInCell(-1, 2, 0.0f);
    // Only the cell lets go of its chip here; an empty cell inside the field is refused just like
    // a column outside it.
    field->getCell(1, 1)->chip = nullptr;
    field->scheduleDestroyChipInCell(1, 1, 0.0f);
    EXPECT_EQ(tasks.getCount(), 0u);

    // The chip that stands there when the task runs is the one destroyed.
    field->scheduleDestroyChipInCell(4, 2, 0.3f);
    field->scheduleDestroyChipInCell(5, 2, 0.3f);
    Chip* replacement = field->createChipInCell({4.5f, 2.5f}, "Simple_6");
    field->getCell(5, 2)->chip = nullptr;
    // Read after the replacement was made, because making it destroyed the chip standing there and
    // already scored for it.
    const std::uint32_t points = field->mGamePoints;
    tasks.update(0.2f);
    EXPECT_FALSE(replacement->mDestroyed);
    // The updates add up to 0.4 s, past the 0.3 s delay that the first 0.2 s had not reached.
    tasks.update(0.2f);
    EXPECT_TRUE(replacement->mDestroyed);
    EXPECT_EQ(field->mGamePoints, points + 10) << "the emptied cell's task did nothing";
    EXPECT_EQ(field->mGameFieldRenderer->mScoreTexts.size(), 1u);
}

TEST_F(GameTasksTest, ASolidityTaskOnlyRaisesTheSolidity)
{
    Cell* cell = field->getCell(2, 3);
    cell->solidity = 3;
    // The solidity carries over between passes: 2 and 3 leave the 3 alone without an animation,
    // and 5 raises it and starts one.
    for (const auto& [value, expected, animated] : {std::tuple{2, 3, false}, {3, 3, false}, {5, 5, true}})
    {
        // Cleared so that an animation found afterwards can only come from this call.
        cell->animation.reset();
        GameTasks::SetFieldCellSolidityTask(field, 2, 3, value);
        EXPECT_EQ(cell->solidity, expected) << value;
        EXPECT_EQ(cell->animation != nullptr, animated) << value;
    }
    // The appear animation fades the cell in at its corner over half a second.
    cell->animation->update(0.25f);
    EXPECT_EQ(cell->mScreenCoords, VX::Vector2<float>(280.0f, 370.0f));
    // Halfway through the fade alpha should be near 127; the bounds leave some room around it.
    EXPECT_GT(cell->mColor.a(), 100);
    EXPECT_LT(cell->mColor.a(), 155);
    field->scheduleSetCellSolidity(2, 0, 9, 0.0f);
    field->scheduleSetCellSolidity(2, 7, 9, 0.0f);
    EXPECT_EQ(tasks.getCount(), 0u);
}

TEST_F(GameTasksTest, AShakeTaskAddsItsOffsetToTheChipThere)
{
    Chip* chip = chipAt(3, 3);
    // A start other than zero tells adding from overwriting: 0.25 + 0.5 gives 0.75.
    chip->mShaking = {0.25f, 0.0f};
    GameTasks::ShakeChips(field, 3, 3, {0.0f, 0.0f});
    EXPECT_EQ(chip->mShaking, VX::Vector2<float>(0.25f, 0.0f));
    GameTasks::ShakeChips(field, 3, 3, {0.5f, -1.0f});
    EXPECT_EQ(chip->mShaking, VX::Vector2<float>(0.75f, -1.0f));
    // Row 0 needs a chip of its own, or the unchanged offset would prove nothing.
    Chip* top = field->createChipInCell({3.5f, 0.5f}, "Simple_1");
    GameTasks::ShakeChips(field, 3, 0, {1.0f, 1.0f});
    EXPECT_EQ(top->mShaking, VX::Vector2<float>());
}

TEST_F(GameTasksTest, LoadingAnotherLevelDropsTheFieldsTasks)
{
    field->scheduleDestroyChipInCell(4, 2, 1.0f);
    field->shakeChipsInRadius(2.0f, 1.0f, 2.5f, 2.5f);
    ASSERT_GT(tasks.getCount(), 0u);
    ASSERT_TRUE(loadLevel(fieldtest::levelXml(kBoard)));
    EXPECT_EQ(tasks.getCount(), 0u);
}

} // namespace
