#include "game/game_field/chip.h"

#include "game/game_field/cell.h"
#include "game/game_field/chip_prototype.h"
#include "game/game_field/field_numbers.h"
#include "game/game_field/field_elements.h"
#include "game/game_field/game_field.h"
#include "game/game_field/swap_field_controller.h"

using FieldNumbers::cellOf;

Chip::Chip() { reset(); }
Chip::~Chip() = default;

void Chip::reset()
{
    mPosition = VX::Vector2<float>(0.5f, 0.5f);
    mState = STND;
    mDestroyed = false;
    ++mGeneration;
    mShaking = VX::Vector2<float>();
    mInterpolatedOffset = VX::Vector2<float>();
    mShakeVelocity = VX::Vector2<float>();
    mSpeed = 0.0f;
    mPushSpeed = 0.0f;
    mPoints = 0;
    mClipEnabled = false;
    mRemoved = false;
    mSecondCheck = false;
    mScale = 1.0f;
    // No line check before the chip has landed.
    mLandingCheckDone = true;
    mStandingTime = 0.0f;
    mBehaviors.clear();
}

void Chip::initFromPrototype(const ChipPrototype* prototype)
{
    if (!prototype)
        return;
    reset();
    mGroup = static_cast<std::uint8_t>(prototype->mGroup);
    for (std::size_t i = 0; i < prototype->mBehaviors.getCount(); ++i)
        mBehaviors.add(prototype->mBehaviors.at(i)->clone());
    mPoints = static_cast<std::uint32_t>(prototype->mPoints);
    mPrototypeName = prototype->mName;
}

void Chip::update(GameField* field, float h)
{
    switch (mState)
    {
    case FALL:
    {
        const float v = mSpeed + (sMotion.acceleration - sMotion.speedDamping * mSpeed) * h;
        mSpeed = v;
        float push = mPushSpeed * h;
        if (push > 0.5f)
            push = 0.5f;
        float displacement = v * h + push;
        const float gap = mTarget.y - mPosition.y;
        if (gap - displacement < 0.0001f)
        {
            if (FieldElements* elements = field->elements())
                elements->chipMoved(this);
            findFallTarget(field);
            if (mState == STND)
            {
                mLandingCheckDone = false;
                mStandingTime = 0.0f;
                displacement = gap;
                mShaking.x = 0.0f;
                // Scaled so that the fastest possible landing throws the chip mMaxChipOffset cells,
                // the same scale as the shake tasks' powers.
                mShaking.y = v * sMotion.bounce * field->mShakeCoeff;
            }
        }
        mPosition.y += displacement;
        mPushSpeed = 0.0f;
        break;
    }
    case STND:
        mPosition = VX::Vector2<float>(float(cellOf(mPosition.x)) + 0.5f, float(cellOf(mPosition.y)) + 0.5f);
        mStandingTime += h;
        if (mStandingTime > sMotion.beforeCheckingDestroyingTime && !mLandingCheckDone)
        {
            field->mFieldController->checkLineAt(this, true);
            mLandingCheckDone = true;
            if (mDestroyed)
                return;
        }
        findFallTarget(field);
        break;
    case BFFL:
        mWait -= h;
        if (mWait < 0.0f)
            findFallTarget(field);
        break;
    default:
        break;
    }
    checkStanding(field);
}

void Chip::findFallTarget(GameField* field)
{
    const int column = cellOf(mPosition.x);
    for (int row = cellOf(mPosition.y + 1.0f);; ++row)
    {
        Cell* cell = field->getCell(column, row);
        if (!cell)
        {
            mState = STND;
            return;
        }
        if (cell->empty || (cell->chip && !cell->chip->mBehaviors.canFall()))
            continue;
        if (cell->chip || cell->reserved || !mBehaviors.canFall())
        {
            mState = STND;
            return;
        }
        if (mState == STND)
        {
            mState = BFFL;
            mWait = sMotion.beforeFallingDelay;
            return;
        }
        // The cell the chip leaves: a falling chip holds its target cell, which a push may have
        // carried it out of before it landed; a waiting chip holds the cell it stands in.
        Cell* left = mState == FALL ? field->getCellAt(mTarget.x, mTarget.y) : field->getCellAt(mPosition.x, mPosition.y);
        if (mState == BFFL)
        {
            mState = FALL;
            mSpeed = sMotion.initialMovingSpeed;
            mSecondCheck = false;
        }
        mStartingMovingPoint = mPosition;
        mTarget = VX::Vector2<float>(float(column) + 0.5f, float(row) + 0.5f);
        cell->chip = this;
        if (left && left != cell && left->chip == this)
            left->chip = nullptr;
        return;
    }
}

void Chip::checkStanding(GameField* field)
{
    if (mState != STND || mStandingTime < 1.0f || mSecondCheck)
        return;
    mSecondCheck = true;
    Cell* cell = field->getCellAt(mPosition.x, mPosition.y);
    if (cell && cell->chip == this)
        field->mFieldController->checkLineAt(this, true);
    else
        // A chip left outside its cell goes.
        field->destroyChip(this, false, true);
}

void Chip::updateShake(float h)
{
    if (mState == ANIM)
        return;
    // The damping and pull-back constants are per 1/60 s frame (pull-back per frame squared): read
    // per second they give a spring of a 16 s period that throws landed chips many cells away.
    const float frames = h * 60.0f;
    const float damp = sMotion.shakeDamp * frames;
    const float pullBack = mState != DSTR ? sMotion.shakeBackCoef * 60.0f * frames : 0.0f;
    auto step = [&](float& offset, float& velocity, float impulse) {
        velocity += impulse * 30.4f - damp * velocity - pullBack * offset;
        offset += velocity * h;
    };
    step(mInterpolatedOffset.x, mShakeVelocity.x, mShaking.x);
    step(mInterpolatedOffset.y, mShakeVelocity.y, mShaking.y);
    if (!mBehaviors.canFall())
    {
        // Fixed chips do not shake.
        mInterpolatedOffset = VX::Vector2<float>();
        mShakeVelocity = VX::Vector2<float>();
    }
    mShaking = VX::Vector2<float>();
}
