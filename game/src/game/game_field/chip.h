#pragma once
// One piece on the field: a prototype name, a stack of behaviours, a colour group, its points and
// its motion state in cell units (the centre of cell (column, row) is (column + 0.5, row + 0.5)).
//
// Chips are handed out by the ChipManager and owned by the chip list of their grid
// (GameFieldProperties). A destroyed chip is not deleted during play: it stays in the list,
// marked destroyed, until the manager reuses it through reset().
// Thread: the thread that owns the field.
#include "core/rect.h"
#include "core/vector2.h"
#include "game/game_field/behaviors_group.h"

#include <cstdint>
#include <string>

class ChipPrototype;
class GameField;

enum ChipState : std::int32_t
{
    STND = 0, // standing in its cell
    FALL = 1, // falling to its target
    BFFL = 2, // waiting before it falls
    ANIM = 3, // moved by an animation (swap, appearance)
    DSTR = 4, // being destroyed by an effect
};

// The motion values every chip of every field shares (read from "gamefield_lua").
struct ChipMotion
{
    float initialMovingSpeed = 7.5f;
    float acceleration = 20.0f;
    float speedDamping = 10.0f;
    float beforeFallingDelay = 0.1f;
    float beforeCheckingDestroyingTime = 0.1f;
    float bounce = 1.0f;
    float shakeBackCoef = 0.15f;
    float shakeDamp = 0.2f;
};

class Chip
{
public:
    static inline ChipMotion sMotion;

    Chip();
    ~Chip();
    Chip(const Chip&) = delete;
    Chip& operator=(const Chip&) = delete;

    // Back to a fresh standing chip at (0.5, 0.5) with no behaviours; the name stays.
    void reset();
    // reset(), then the prototype's group, points, name and deep copies of its behaviours. A null
    // prototype does nothing.
    void initFromPrototype(const ChipPrototype* prototype);
    bool hasBehaviorType(std::int32_t type) const { return mBehaviors.hasType(type); }

    // One motion step of h seconds (the field's physics pass only).
    void update(GameField* field, float h);
    // Decides whether the chip falls and where to.
    void findFallTarget(GameField* field);
    // The check after one second of standing.
    void checkStanding(GameField* field);
    // One step of the shake spring (the field's shake update only).
    void updateShake(float h);

    // The drawn position offset by the shake, and its screen point on the working grid, are the
    // renderer's business; these are the record's values.
    std::string mPrototypeName;
    BehaviorsGroup mBehaviors;
    std::uint8_t mGroup = 0;
    std::uint32_t mPoints = 0;
    VX::Vector2<float> mPosition{0.5f, 0.5f};
    float mSpeed = 0.0f;     // fall speed, cells per second downward
    float mPushSpeed = 0.0f; // set by the pair separation for one step
    float mWait = 0.0f;      // seconds left before a fall starts (BFFL)
    float mStandingTime = 0.0f;
    bool mLandingCheckDone = true;
    std::int32_t mState = STND;
    bool mDestroyed = false;
    // The chip's life in the pool: reset() (a reuse) raises it, so a delayed task made for one
    // life leaves the next alone.
    std::uint32_t mGeneration = 0;
    VX::Vector2<float> mStartingMovingPoint{0.0f, 0.0f};
    VX::Vector2<float> mTarget{0.0f, 0.0f};
    VX::Vector2<float> mShaking{0.0f, 0.0f};            // shake impulse
    VX::Vector2<float> mInterpolatedOffset{0.0f, 0.0f}; // shake offset, added when drawn
    VX::Vector2<float> mShakeVelocity{0.0f, 0.0f};
    bool mRemoved = false;
    bool mSecondCheck = false;
    VX::Rect mClipRect;
    bool mClipEnabled = false;
    float mScale = 1.0f;
};
