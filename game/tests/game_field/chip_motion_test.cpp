// Chip motion: falls, landings, waits, the pair separation, the physics sub-steps and respawn.
#include "field_fixture.h"

#include <cmath>

namespace {

using fieldtest::FieldTest;

// Plays small boards two columns wide and 14 rows deep and steps the field's physics a sixtieth of
// a second at a time, checking the chips' cells, states, speeds and positions. Each test lays out
// its board with board(), which leaves respawn off, then either runs settle() and looks at the
// result or steps in its own loop to catch what happens on the way. Rows count from 1 and y grows
// downwards, so the centre of row r is at y = r + 0.5.
constexpr float kStep = 1.0f / 60.0f;

class ChipMotionTest : public FieldTest
{
protected:
    // A board of two columns and 14 rows; nothing is born unless a test asks for it.
    void board(const std::vector<std::string>& rows)
    {
        data.add("gamefield_lua", fieldtest::gamefieldScript(2, 14));
        play(rows, {{'S', "Stone_1"}});
        // Set after play(), on the field it has just made; a test that wants births has to switch
        // this back on after every board() call.
        field->mRespawnChips = false;
    }
    // Physics steps until nothing moves (at most `seconds`).
    void settle(float seconds = 5.0f)
    {
        // Runs for the whole of `seconds`, about 300 steps for the default 5, so the time given
        // must be long enough for the fall under test.
        for (float t = 0.0f; t < seconds; t += kStep)
            field->updateChipsPhysics(kStep);
    }
};

TEST_F(ChipMotionTest, AChipFallsPastAFixedChipAndAHole)
{
    // The string at index i is row i + 1: the chip starts in row 1 and the stone stands in row 3,
    // with the hole made in row 4 just below it.
    board({"1.", "..", "S.", "..", "..", "..", "..", "..", "..", "..", "..", "..", "..", ".."});
    field->getCell(0, 4)->empty = true;
    Chip* chip = chipAt(0, 1);
    Chip* stone = chipAt(0, 3);
    settle();
    settle(5.0f);
    EXPECT_EQ(chipAt(0, 14), chip);
    EXPECT_EQ(chip->mState, STND);
    EXPECT_EQ(chip->mPosition, VX::Vector2<float>(0.5f, 14.5f));
    EXPECT_EQ(chipAt(0, 3), stone) << "a fixed chip stays";
    EXPECT_EQ(stone->mPosition.y, 3.5f);
    // Every cell the chip passed must be free again, the hole included; only the stone's row and
    // the landing row may hold a chip.
    for (int row = 1; row < 14; ++row)
        EXPECT_TRUE(row == 3 || !chipAt(0, row)) << row;
}

TEST_F(ChipMotionTest, ALandingChipFallsOnWithoutABounceWhenTheCellBelowWasJustFreed)
{
    board({"2.", "..", "3.", "..", "..", "..", "..", "..", "..", "..", "..", "..", "..", ".."});
    Chip* upper = chipAt(0, 1);
    Chip* lower = chipAt(0, 3);
    // The lower chip leaves row 3 as the upper one starts towards row 2.
    bool targetedRowTwo = false;
    bool stoodOnTheWay = false;
    float bounceOnTheWay = 0.0f;
    // The position is part of the exit condition because the upper chip also stands at the start,
    // at y = 1.5. The 600 steps (10 s) keep a chip that never lands from hanging the test.
    for (int i = 0; i < 600 && !(upper->mState == STND && upper->mPosition.y > 3.0f); ++i)
    {
        field->updateChipsPhysics(kStep);
        // Latched on each step, since the target moves on to lower rows as soon as the fall
        // continues.
        targetedRowTwo = targetedRowTwo || (upper->mState == FALL && upper->mTarget.y == 2.5f);
        // The window leaves out the start at 1.5 and the final landing at 13.5, where standing and
        // bouncing are allowed.
        if (upper->mPosition.y > 1.5f && upper->mPosition.y < 12.0f)
        {
            stoodOnTheWay = stoodOnTheWay || upper->mState == STND;
            bounceOnTheWay = std::max(bounceOnTheWay, std::fabs(upper->mShaking.y));
        }
    }
    EXPECT_TRUE(targetedRowTwo);
    EXPECT_FALSE(stoodOnTheWay);
    EXPECT_EQ(bounceOnTheWay, 0.0f);
    EXPECT_EQ(upper->mPosition.y, 13.5f);
    EXPECT_EQ(lower->mPosition.y, 14.5f);
}

TEST_F(ChipMotionTest, AChipAboveAReservedCellWaitsThenWaitsTheFallingDelay)
{
    board({"4.", "..", "..", "..", "..", "..", "..", "..", "..", "..", "..", "..", "..", ".."});
    Chip* chip = chipAt(0, 1);
    // Reserved without a chip in it, so the flag alone has to hold the chip above.
    field->getCell(0, 2)->reserved = true;
    settle(1.0f);
    EXPECT_EQ(chip->mState, STND);
    EXPECT_EQ(chip->mPosition.y, 1.5f);

    field->getCell(0, 2)->reserved = false;
    float waited = 0.0f;
    while (chip->mState != FALL && waited < 1.0f)
    {
        field->updateChipsPhysics(kStep);
        waited += kStep;
    }
    EXPECT_EQ(chip->mState, FALL);
    // Accepts a wait from the delay itself up to two steps more, with a hundredth of a step for
    // rounding. The second spent above the reserved cell does not count towards the delay.
    EXPECT_NEAR(waited, Chip::sMotion.beforeFallingDelay + kStep, kStep * 1.01f);
}

TEST_F(ChipMotionTest, FallingPairsEvenTheirSpeedsAndArePushedApartByAtMostHalfACell)
{
    board({"..", "..", "..", "..", "..", "..", "..", "..", "..", "..", "..", "..", "..", ".."});
    // Puts the chip into its target cell first and only then moves it up to y, so the cell already
    // belongs to the chip while it is in flight.
    auto falling = [&](const char* prototype, float y, int targetRow, float speed) {
        Chip* chip = field->createChipInCell({0.5f, float(targetRow) + 0.5f}, prototype);
        chip->mPosition.y = y;
        chip->mTarget = {0.5f, float(targetRow) + 0.5f};
        chip->mState = FALL;
        chip->mSpeed = speed;
        return chip;
    };
    // The lower chip sits almost inside the upper one.
    Chip* upper = falling("Simple_1", 2.0f, 9, 7.0f);
    Chip* lower = falling("Simple_2", 2.3f, 10, 1.0f);
    float previous = lower->mPosition.y;
    field->updateChipsPhysics(kStep);
    ASSERT_EQ(field->mPhysicsPairs.size(), 1u);
    EXPECT_EQ(field->mPhysicsPairs[0].upper, upper);
    EXPECT_FLOAT_EQ(upper->mSpeed, lower->mSpeed);
    for (int i = 0; i < 30; ++i)
    {
        previous = lower->mPosition.y;
        field->updateChipsPhysics(kStep);
        // In one step the lower chip may gain half a cell from the push plus its own travel: at a
        // speed of 6 that is 0.5 + 6 / 60 = 0.6 cells.
        EXPECT_LE(lower->mPosition.y - previous, 0.5f + lower->mSpeed * kStep + 1e-5f) << i;
    }
    EXPECT_GT(lower->mPosition.y - upper->mPosition.y, 1.0f) << "pushed apart";
}

TEST_F(ChipMotionTest, PhysicsRunsInSubStepsOfASixtiethOfASecond)
{
    board({"5.", "..", "..", "..", "..", "..", "..", "..", "..", "..", "..", "..", "..", ".."});
    Chip* chip = chipAt(0, 1);
    const struct
    {
        float frame;
        int steps;
    } cases[] = {{0.0f, 0}, {0.01f, 1}, {kStep, 1}, {0.02f, 2}, {0.1f, 6}, {0.5f, 30}};
    // A part of a step counts as a whole one: 0.02 s is 1.2 steps and gives 2. These calls also
    // move the chip for about 0.65 s in all, which is why it is falling by the check below.
    for (const auto& c : cases)
        EXPECT_EQ(field->updateChipsPhysics(c.frame), c.steps) << c.frame;

    // A frame of 0 moves nothing, even a falling chip.
    ASSERT_EQ(chip->mState, FALL);
    const VX::Vector2<float> before = chip->mPosition;
    field->updateChipsPhysics(0.0f);
    EXPECT_EQ(chip->mPosition, before);
}

TEST_F(ChipMotionTest, ALandingBouncesAndFixedChipsDoNotShake)
{
    board({"6S", "..", "..", "..", "..", "..", "..", "..", "..", "..", "..", "..", "..", ".."});
    Chip* chip = chipAt(0, 1);
    Chip* stone = chipAt(1, 1);
    float bounce = 0.0f;
    for (int i = 0; i < 1200 && bounce == 0.0f; ++i)
    {
        // Read before the step, because the landing impulse comes from this speed after one more
        // step of acceleration. With an acceleration of 30, a damping of 1 and a speed of 6, that
        // would be 6 + 24 / 60 = 6.4 before the bounce and shake factors.
        const float speed = chip->mSpeed;
        field->updateChipsPhysics(kStep);
        if (chip->mShaking.y != 0.0f)
        {
            bounce = chip->mShaking.y;
            EXPECT_FLOAT_EQ(bounce, (speed + (Chip::sMotion.acceleration - Chip::sMotion.speedDamping * speed) * kStep) *
                                        Chip::sMotion.bounce * field->mShakeCoeff);
        }
    }
    EXPECT_GT(bounce, 0.0f);
    // The physics step only leaves the impulse in mShaking; this call turns it into the drawn
    // offset.
    field->updateShaking(kStep);
    EXPECT_GT(chip->mInterpolatedOffset.y, 0.0f);
    EXPECT_EQ(chip->mShaking, VX::Vector2<float>()) << "the impulse is used up";
    stone->mShaking = {1.0f, 1.0f};
    field->updateShaking(kStep);
    EXPECT_EQ(stone->mInterpolatedOffset, VX::Vector2<float>());
}

// Respawn looks down from the respawn row at most ten cells, and a chip that can fall anywhere
// on the way holds it back.
TEST_F(ChipMotionTest, RespawnLooksTenCellsDeepAndWaitsForFallingChips)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> column;
        int expectedRow; // 0: nothing is born
    };
    // Nine stones leave row 10 as the first free cell, the last one within reach; a tenth stone
    // puts the free cell in row 11, too deep. In the last case the chip in row 2 has a free cell
    // under it, so nothing may be born yet.
    const Case cases[] = {
        {"free first cell", {"."}, 1},
        {"stones above the tenth cell", {"S", "S", "S", "S", "S", "S", "S", "S", "S", "."}, 10},
        {"stones down to the tenth cell", {"S", "S", "S", "S", "S", "S", "S", "S", "S", "S", "."}, 0},
        {"a chip that can fall above", {"S", "1", "."}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::string> rows;
        // Rows past the end of the case's column are filled with stones, as is all of column 1, so
        // column 0 is the only place for a birth.
        for (int row = 0; row < 14; ++row)
            rows.push_back(std::string(row < int(c.column.size()) ? c.column[row] : "S") + "S");
        board(rows);
        field->mRespawnChips = true;
        const std::size_t before = field->workingGrid()->mChips.size();
        field->respawnChips();
        const std::size_t born = field->workingGrid()->mChips.size() - before;
        if (c.expectedRow == 0)
        {
            EXPECT_EQ(born, 0u);
            continue;
        }
        ASSERT_EQ(born, 1u);
        Chip* chip = field->workingGrid()->mChips.back().get();
        // The target cell holds the new chip at once, although its position is still in row 0,
        // above the board.
        EXPECT_EQ(chipAt(0, c.expectedRow), chip);
        EXPECT_EQ(chip->mState, FALL);
        EXPECT_EQ(chip->mPosition, VX::Vector2<float>(0.5f, 0.5f));
        EXPECT_EQ(chip->mTarget, VX::Vector2<float>(0.5f, float(c.expectedRow) + 0.5f));
        EXPECT_TRUE(chip->mClipEnabled);
    }
}

} // namespace
