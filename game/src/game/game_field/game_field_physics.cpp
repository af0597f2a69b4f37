// The two motion passes of a playing frame: chip physics in fixed sub-steps, and the respawn of
// new chips above free cells.
#include "game/game_field/game_field.h"

#include "game/game_field/chip.h"
#include "game/game_field/field_numbers.h"

#include <algorithm>
#include <cfloat>

using FieldNumbers::cellOf;

namespace {

constexpr float kStep = 0.016666668f;
// Measured in cells, like chip positions. Resting neighbours stand 1.0 apart, so two falling chips
// with that gap already count as overlapping by 0.05.
constexpr float kPairDistance = 1.05f;
constexpr int kRelaxationPasses = 5;
constexpr int kRespawnDepth = 10;
// What float subtraction leaves of a frame that is a whole number of steps (0.1 s leaves 3.7e-9 s
// after six steps): not a step of its own.
constexpr float kResidue = 1.0e-6f;

} // namespace

// Splits T into steps of at most kStep and returns how many ran: 0.04 s gives two full steps and
// one of about 0.0067 s, so 3. Without a grid it returns 0.
int GameField::updateChipsPhysics(float T)
{
    if (!mGameFieldProperties)
        return 0;
    ChipList& chips = mGameFieldProperties->mChips;
    int steps = 0;
    for (float r = T; r > kResidue; ++steps)
    {
        const float h = r < kStep ? r : kStep;
        r -= h;
        const float inverse = 1.0f / h;
        // h never exceeds kStep, so inverse is about 60 or more and the cap sets k to 40.
        const float k = inverse > 0.0f ? std::min(inverse, 40.0f) : 0.0f;

        mPhysicsPairs.clear();
        for (std::size_t i = 0; i < chips.size(); ++i)
            if (!chips[i]->mDestroyed)
                chips[i]->update(this, h);

        for (const auto& owned : chips)
        {
            Chip* upper = owned.get();
            if (upper->mDestroyed)
                continue;
            // Neighbours are found through the target cell, not the current position: a falling
            // chip pairs with the one that holds the cell under its own goal.
            const Cell* below = getCell(cellOf(upper->mTarget.x), cellOf(upper->mTarget.y + 1.0f));
            if (!below || !below->chip)
                continue;
            Chip* lower = below->chip;
            const float gap = lower->mPosition.y - upper->mPosition.y;
            if (upper->mState == FALL && lower->mState == FALL && gap < kPairDistance)
                mPhysicsPairs.push_back({upper, lower, kPairDistance - gap});
        }

        // Correcting one pair disturbs the next one in the column, so several passes spread the
        // change. A lone pair settles in the first: with equal push speeds, an overlap of 0.05
        // gives u = 0.05 * 40 * 0.3 = 0.6, each push speed changes by 0.3, and u is then 0.
        for (int pass = 0; pass < kRelaxationPasses; ++pass)
            for (const PhysicsPair& pair : mPhysicsPairs)
            {
                const float average = (pair.upper->mSpeed + pair.lower->mSpeed) * 0.5f;
                pair.upper->mSpeed = average;
                pair.lower->mSpeed = average;
                const float u = (pair.upper->mPushSpeed - pair.lower->mPushSpeed) + pair.overlap * k * 0.3f;
                if (u > 0.0f)
                {
                    pair.upper->mPushSpeed -= u * 0.5f;
                    pair.lower->mPushSpeed += u * 0.5f;
                }
            }
    }

    // The clip starts at the lower edge of row 0, so chips falling in from above stay hidden until
    // they enter row 1.
    const VX::Rect clip(0.0f, float(mGameFieldProperties->mGridOffsetY) + mCellHeight, FLT_MAX, FLT_MAX);
    for (const auto& chip : chips)
    {
        if (chip->mDestroyed)
            continue;
        chip->mClipEnabled = chip->mState == FALL;
        if (chip->mClipEnabled)
            chip->mClipRect = clip;
        if (chip->mState != STND)
        {
            mIsChipsMoving = true;
            mStillTime = 0.0f;
        }
    }
    return steps;
}

bool GameField::hasOpenCell() const
{
    if (!mGameFieldProperties)
        return false;
    for (int column = 0; column < gridWidth; ++column)
        for (int row = 1; row <= gridHeight; ++row)
            if (const Cell* cell = getCell(column, row); cell && !cell->chip && !cell->empty && !cell->reserved)
                return true;
    return false;
}

void GameField::refillOpenCells()
{
    // 600 steps are 10 simulated seconds, which ends the loop even if some cell can never be
    // filled. A cell stops being open once respawnChips assigns it a chip, so chips may still be
    // falling on return.
    constexpr int kRefillSteps = 600;
    for (int step = 0; step < kRefillSteps && hasOpenCell(); ++step)
    {
        updateChipsPhysics(kStep);
        respawnChips();
    }
}

void GameField::respawnChips()
{
    if (!mRespawnChips || gridWidth == 0 || !mGameFieldProperties)
        return;
    for (int column = 0; column < gridWidth; ++column)
        for (int row = 0; row <= gridHeight; ++row)
        {
            const Cell* spawn = getCell(column, row);
            if (!spawn || spawn->respawn != 1)
                continue;
            Cell* free = nullptr;
            bool blocked = false;
            for (int depth = 0; depth < kRespawnDepth; ++depth)
            {
                Cell* cell = getCell(column, row + depth);
                if (!cell)
                    break;
                if (cell->chip)
                {
                    // A chip that can fall ends the search, so no new chip is sent past it; one
                    // that cannot fall is passed over.
                    if (cell->chip->mBehaviors.canFall())
                    {
                        blocked = true;
                        break;
                    }
                    continue;
                }
                if (!cell->reserved && !cell->empty)
                {
                    free = cell;
                    break;
                }
            }
            if (!free || blocked)
                continue;
            Chip* chip = mChipManager->createRandomChip(float(column) + 0.5f, float(row) - 0.5f);
            // Claiming the cell now keeps the next call from choosing it again while the chip is
            // still falling.
            free->chip = chip;
            chip->mState = FALL;
            chip->mStartingMovingPoint = chip->mPosition;
            chip->mTarget = VX::Vector2<float>(float(free->x) + 0.5f, float(free->y) + 0.5f);
            // In a frame the clip pass of updateChipsPhysics runs before the respawn, so a new
            // chip needs its clip set here.
            chip->mClipEnabled = true;
            chip->mClipRect = VX::Rect(0.0f, float(mGameFieldProperties->mGridOffsetY) + mCellHeight, FLT_MAX, FLT_MAX);
        }
}
