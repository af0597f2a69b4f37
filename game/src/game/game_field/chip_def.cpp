/*
 * Copies the state of a live chip into a plain record, from which ChipManager::createChipFromDef()
 * builds a chip again.
 */
#include "game/game_field/chip_def.h"

#include "core/raise_error.h"
#include "game/game_field/chip.h"

// mRadius is not taken from the chip and stays 0.
ChipDef::ChipDef(const Chip& chip)
    : mPosition(chip.mPosition),
      mState(chip.mState),
      mStartingMovingPoint(chip.mStartingMovingPoint),
      mTarget(chip.mTarget),
      mShaking(chip.mShaking),
      mInterpolatedOffset(chip.mInterpolatedOffset),
      mSpeed(chip.mSpeed),
      mPrototype(chip.mPrototypeName),
      mGroup(chip.mGroup),
      mGamePoints(chip.mPoints),
      mTotalBehaviors(std::uint32_t(chip.mBehaviors.getCount())),
      mWait(chip.mWait),
      mStandingTime(chip.mStandingTime),
      mLandingCheckDone(chip.mLandingCheckDone),
      mSecondCheck(chip.mSecondCheck),
      mShakeVelocity(chip.mShakeVelocity),
      mPushSpeed(chip.mPushSpeed)
{
    // Checked before the loop, which writes without a bound of its own; 8 behaviours leave the
    // ninth slot at 0.
    if (chip.mBehaviors.getCount() > 8)
        VX::raiseError("VX", "Limit of behaviors was exceeded", __FILE__, __LINE__);
    for (std::size_t i = 0; i < chip.mBehaviors.getCount(); ++i)
        mBehaviorTypes[i] = chip.mBehaviors.at(i)->mTypeId;
}
