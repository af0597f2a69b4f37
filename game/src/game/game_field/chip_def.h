#pragma once
// A snapshot of one chip for a save game: its motion, name, group, points and the type ids of its
// behaviours (innermost first, the rest 0), then where it stands in its landing: the wait before a
// fall, the time standing and the two line checks after landing, so that a chip saved just after
// it landed still checks its lines on time (an older save reads as a chip just placed: its first
// check done, the second one a second on), and last the motion carried from one frame to the next:
// the bounce's velocity and the push apart from the chip below (an older save reads both as 0). A
// plain value.
#include "core/vector2.h"

#include <array>
#include <cstdint>
#include <string>

class Chip;
class SaveGameInputSerializer;
class SaveGameOutputSerializer;

struct ChipDef
{
    static constexpr std::size_t kMaxBehaviorTypes = 9;

    ChipDef() = default;
    // The snapshot of a chip; more than 8 behaviours is the fatal "Limit of behaviors was exceeded".
    explicit ChipDef(const Chip& chip);

    // Save-game record; a loaded behaviour count above kMaxBehaviorTypes reads as that maximum.
    int save(SaveGameOutputSerializer& out);
    int load(SaveGameInputSerializer& in);

    VX::Vector2<float> mPosition;
    std::int32_t mState = 0;
    VX::Vector2<float> mStartingMovingPoint;
    VX::Vector2<float> mTarget;
    VX::Vector2<float> mShaking;
    VX::Vector2<float> mInterpolatedOffset;
    float mSpeed = 0.0f;
    std::string mPrototype;
    std::uint8_t mGroup = 0;
    std::int32_t mRadius = 0;
    std::uint32_t mGamePoints = 0;
    std::uint32_t mTotalBehaviors = 0;
    std::array<std::int32_t, kMaxBehaviorTypes> mBehaviorTypes{};
    float mWait = 0.0f;
    float mStandingTime = 0.0f;
    bool mLandingCheckDone = true;
    bool mSecondCheck = false;
    VX::Vector2<float> mShakeVelocity;
    float mPushSpeed = 0.0f;
};
