// The chips' shake spring: a hit throws a chip a bounded distance and it comes back to rest in its
// cell within a second, whatever the frame's sub-step; on our first level every landing settles.
#include "game/game_field/chip.h"
#include "game/game_field/game_field.h"
#include "game_elements/goal_level_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Half a pixel of a 90-pixel cell: below it the drawn chip sits exactly in its cell.
constexpr float kAtRest = 0.5f / 90.0f;

float largestOffset(const Chip& chip) { return std::max(std::fabs(chip.mInterpolatedOffset.x), std::fabs(chip.mInterpolatedOffset.y)); }

TEST(ChipShake, AHitThrowsTheChipABoundedWayAndItSettlesWithinASecondAtAnySubStep)
{
    // The strongest hit a landing gives (mMaxChipOffset of the default field) and a bomb's 0.8.
    for (const float impulse : {0.5f, 0.8f})
        for (const float step : {1.0f / 60.0f, 1.0f / 144.0f, 1.0f / 500.0f})
        {
            Chip chip;
            chip.mShaking = {impulse, -impulse};
            float peak = 0.0f;
            int lastMoving = 0;
            const int steps = static_cast<int>(2.0f / step);
            for (int i = 1; i <= steps; ++i)
            {
                chip.updateShake(step);
                peak = std::max(peak, largestOffset(chip));
                if (largestOffset(chip) >= kAtRest)
                    lastMoving = i;
            }
            EXPECT_GT(peak, 0.5f * impulse) << impulse << " at " << step << ": the hit shows";
            EXPECT_LT(peak, 1.1f * impulse) << impulse << " at " << step;
            EXPECT_LE(float(lastMoving) * step, 1.0f) << impulse << " at " << step << ": rests within a second";
        }
}

TEST(ChipShake, ADestroyedChipDriftsToAStopWithoutComingBack)
{
    Chip chip;
    chip.mState = DSTR;
    chip.mShaking = {0.0f, 0.5f};
    float previous = 0.0f;
    for (int i = 0; i < 120; ++i)
    {
        chip.updateShake(1.0f / 60.0f);
        EXPECT_GE(chip.mInterpolatedOffset.y, previous) << "no pull back while it goes";
        previous = chip.mInterpolatedOffset.y;
    }
    EXPECT_LT(chip.mShakeVelocity.y * (1.0f / 60.0f), kAtRest * 0.1f) << "the drift has stopped";
    EXPECT_LT(previous, 2.0f) << "within a couple of cells";
}

class ShippedLevelShake : public goal_test::GoalLevel
{
protected:
    // One frame, then the rules of the shake for every live chip: a hit throws it at most
    // mMaxChipOffset cells, and a chip that landed a second ago sits at rest in its cell (the hint's
    // wiggle aside).
    void checkedFrames(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i)
        {
            frame();
            const SwapFieldController& controller = *field->mFieldController;
            for (const auto& chip : field->workingGrid()->mChips)
            {
                if (chip->mDestroyed)
                    continue;
                EXPECT_LE(largestOffset(*chip), field->mMaxChipOffset) << chip->mPosition.x << ", " << chip->mPosition.y;
                if (chip->mState != STND || chip->mStandingTime < 1.0f || chip.get() == controller.mHintFirst ||
                    chip.get() == controller.mHintSecond)
                    continue;
                EXPECT_LT(largestOffset(*chip), kAtRest) << chip->mPosition.x << ", " << chip->mPosition.y << " standing for "
                                                         << chip->mStandingTime << " s";
                ++mRestingChecks;
            }
        }
    }
    int mRestingChecks = 0;
};

TEST_F(ShippedLevelShake, LandedChipsComeToRestInTheirCellsWithinASecond)
{
    start("level_puzzle_1_1_xml", true, 0.0f);
    ASSERT_GT(field->mShakeCoeff, 0.0f);
    checkedFrames(6.0f); // the fill from above
    // Chips fall into the gaps and land again.
    for (const auto& [column, row] : {std::pair{4, 6}, {0, 9}})
    {
        ASSERT_NE(field->getCell(column, row)->chip, nullptr);
        field->destroyChip(field->getCell(column, row)->chip, true, false);
        checkedFrames(4.0f);
    }
    EXPECT_GT(mRestingChecks, 81 * 60) << "the board stood long enough to be looked at";
}

} // namespace
