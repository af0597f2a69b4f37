// What a running field writes into a save game and reads back. A save file is a plain local file
// that may be damaged or edited: every count, index and size read here is checked against the
// level that is loaded, and whatever does not fit is skipped with a log line.
#include "core/log_system.h"
#include "game/game_field/cell.h"
#include "game/game_field/chip.h"
#include "game/game_field/chip_appearence.h"
#include "game/game_field/chip_def.h"
#include "game/game_field/chip_manager.h"
#include "game/game_field/game_elements/game_elements_manager.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_field/swap_field_controller.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <algorithm>
#include <cmath>

namespace {

// Offsets only enter sums of screen positions; far values would overflow them.
constexpr std::int32_t kMaxGridOffset = 100000;

std::int32_t clampOffset(std::int32_t value)
{
    return std::clamp(value, -kMaxGridOffset, kMaxGridOffset);
}

float finiteOrZero(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

// The working grid of a field as a record of the archive.
struct WorkingGridRecord
{
    GameFieldProperties& grid;
    GameField& field;
    int save(SaveGameOutputSerializer& out) { return grid.save(out, field); }
    int load(SaveGameInputSerializer& in) { return grid.load(in, field); }
};

// The elements' own record comes with the full elements manager; until then they are not saved.
template <class Manager>
void saveElements(SaveGameOutputSerializer& out, Manager* manager)
{
    if constexpr (SaveGameRecord<Manager>)
        if (manager)
            out.saveObject("mGameElementsManager", *manager);
}

template <class Manager>
void loadElements(SaveGameInputSerializer& in, Manager* manager)
{
    if constexpr (SaveGameRecord<Manager>)
        if (manager)
            in.loadObject("mGameElementsManager", *manager);
}

} // namespace

// ---- Cell ----

int Cell::save(SaveGameOutputSerializer& out)
{
    out.saveBool("reserved", reserved);
    out.saveBool("empty", empty);
    out.saveByte("x", x);
    out.saveByte("y", y);
    out.saveInt("solidity", solidity);
    out.saveUnsigned("respawn", respawn);
    out.saveVector2("mScreenCoords", mScreenCoords);
    out.saveVector2("mScale", mScale);
    out.saveFloat("mRotateAngle", mRotateAngle);
    out.saveColor("mColor", mColor);
    out.saveBool("mClickable", mClickable);
    out.saveBool("mLocked", mLocked);
    return 0;
}

int Cell::load(SaveGameInputSerializer& in)
{
    const std::uint8_t column = x;
    const std::uint8_t row = y;
    in.loadBool("reserved", reserved);
    in.loadBool("empty", empty);
    in.loadByte("x", x);
    in.loadByte("y", y);
    in.loadInt("solidity", solidity);
    in.loadUnsigned("respawn", respawn);
    in.loadVector2("mScreenCoords", mScreenCoords);
    in.loadVector2("mScale", mScale);
    in.loadFloat("mRotateAngle", mRotateAngle);
    in.loadColor("mColor", mColor);
    in.loadBool("mClickable", mClickable);
    in.loadBool("mLocked", mLocked);
    // The neighbour lookups go by these: a cell stays where its grid put it.
    x = column;
    y = row;
    return 0;
}

// ---- ChipDef ----

int ChipDef::save(SaveGameOutputSerializer& out)
{
    out.saveVector2("mPosition", mPosition);
    out.saveVector2("mStartingMovingPoint", mStartingMovingPoint);
    out.saveVector2("mTarget", mTarget);
    out.saveVector2("mShaking", mShaking);
    out.saveVector2("mInterpolatedOffset", mInterpolatedOffset);
    out.saveFloat("mSpeed", mSpeed);
    out.saveByte("mGroup", mGroup);
    out.saveInt("mRadius", mRadius);
    out.saveUnsigned("mGamePoints", mGamePoints);
    out.saveUnsigned("mTotalBehaviors", mTotalBehaviors);
    out.saveString("mPrototype", mPrototype);
    out.saveIntArray("mBehaviorTypes", mBehaviorTypes.data(), int(mBehaviorTypes.size()));
    out.saveInt("mState", mState);
    return 0;
}

int ChipDef::load(SaveGameInputSerializer& in)
{
    in.loadVector2("mPosition", mPosition);
    in.loadVector2("mStartingMovingPoint", mStartingMovingPoint);
    in.loadVector2("mTarget", mTarget);
    in.loadVector2("mShaking", mShaking);
    in.loadVector2("mInterpolatedOffset", mInterpolatedOffset);
    in.loadFloat("mSpeed", mSpeed);
    in.loadByte("mGroup", mGroup);
    in.loadInt("mRadius", mRadius);
    in.loadUnsigned("mGamePoints", mGamePoints);
    in.loadUnsigned("mTotalBehaviors", mTotalBehaviors);
    in.loadString("mPrototype", mPrototype);
    in.loadIntArray("mBehaviorTypes", mBehaviorTypes.data(), int(mBehaviorTypes.size()));
    in.loadInt("mState", mState);
    mTotalBehaviors = std::min<std::uint32_t>(mTotalBehaviors, kMaxBehaviorTypes);
    // A chip moves by these every frame: one non-finite value would spread to its neighbours.
    for (VX::Vector2<float>* value : {&mPosition, &mStartingMovingPoint, &mTarget, &mShaking, &mInterpolatedOffset})
    {
        value->x = finiteOrZero(value->x);
        value->y = finiteOrZero(value->y);
    }
    mSpeed = finiteOrZero(mSpeed);
    return 0;
}

// ---- GameFieldProperties ----

int GameFieldProperties::save(SaveGameOutputSerializer& out, GameField& field)
{
    out.saveInt("mGridWidth", mGridWidth);
    out.saveInt("mGridHeight", mGridHeight);
    out.saveInt("mBasigGridOffsetX", mBasigGridOffsetX);
    out.saveInt("mBasigGridOffsetY", mBasigGridOffsetY);
    out.saveInt("mGridOffsetX", mGridOffsetX);
    out.saveInt("mGridOffsetY", mGridOffsetY);
    out.saveInt("mInitialGridOffsetX", mInitialGridOffsetX);
    out.saveInt("mInitialGridOffsetY", mInitialGridOffsetY);
    out.saveFloat("mChipInitialMovingSpeed", mChipInitialMovingSpeed);
    out.saveFloat("mChipAcceleration", mChipAcceleration);
    out.saveEntries("mGrid", mCellCount,
                    [&](std::size_t i, const std::string& entry) { out.saveObject(entry.c_str(), mCells[i]); });
    std::vector<ChipDef> defs;
    field.collectChipDefs(defs);
    out.saveVector("chipdef", defs);
    saveElements(out, mGameElementsManager.get());
    return 0;
}

int GameFieldProperties::load(SaveGameInputSerializer& in, GameField& field)
{
    const std::int32_t width = mGridWidth;
    const std::int32_t height = mGridHeight;
    in.loadInt("mGridWidth", mGridWidth);
    in.loadInt("mGridHeight", mGridHeight);
    in.loadInt("mBasigGridOffsetX", mBasigGridOffsetX);
    in.loadInt("mBasigGridOffsetY", mBasigGridOffsetY);
    in.loadInt("mGridOffsetX", mGridOffsetX);
    in.loadInt("mGridOffsetY", mGridOffsetY);
    in.loadInt("mInitialGridOffsetX", mInitialGridOffsetX);
    in.loadInt("mInitialGridOffsetY", mInitialGridOffsetY);
    in.loadFloat("mChipInitialMovingSpeed", mChipInitialMovingSpeed);
    in.loadFloat("mChipAcceleration", mChipAcceleration);
    for (std::int32_t* offset : {&mBasigGridOffsetX, &mBasigGridOffsetY, &mGridOffsetX, &mGridOffsetY,
                                 &mInitialGridOffsetX, &mInitialGridOffsetY})
        *offset = clampOffset(*offset);
    mChipInitialMovingSpeed = finiteOrZero(mChipInitialMovingSpeed);
    mChipAcceleration = finiteOrZero(mChipAcceleration);

    if (mGridWidth == width && mGridHeight == height)
    {
        in.loadEntries("mGrid", mCellCount, [](std::size_t) {}, [&](std::size_t i, const std::string& entry) {
            in.loadObject(entry.c_str(), mCells[i]);
        });
    }
    else
    {
        // The cell array and every lookup are sized by the level's grid.
        VX::logMessage("ERROR: The saved field is %d x %d, the level's %d x %d: its cells are not read",
                       int(mGridWidth), int(mGridHeight), int(width), int(height));
        mGridWidth = width;
        mGridHeight = height;
    }

    std::vector<ChipDef> defs;
    in.loadVector("chipdef", defs);
    field.deleteAllChips();
    field.createChipsFromDefs(defs);
    field.relinkChipsAfterLoad();

    loadElements(in, mGameElementsManager.get());
    return 0;
}

// ---- GameField ----

int GameField::ChipPrototypeLimiterDef::save(SaveGameOutputSerializer& out)
{
    return out.saveUnsigned("mCurrentCount", mCurrentCount);
}

int GameField::ChipPrototypeLimiterDef::load(SaveGameInputSerializer& in)
{
    return in.loadUnsigned("mCurrentCount", mCurrentCount);
}

void GameField::saveChipPrototypeLimiters(SaveGameOutputSerializer& out)
{
    std::vector<ChipPrototypeLimiterDef> defs;
    for (const ChipPrototypeLimiter& limiter : mChipManager->mLimiters)
        defs.push_back({limiter.count});
    out.saveVector("chipPrototypeLimiters", defs);
}

void GameField::loadChipPrototypeLimiters(SaveGameInputSerializer& in)
{
    std::vector<ChipPrototypeLimiterDef> defs;
    if (in.loadVector("chipPrototypeLimiters", defs) != 0 || defs.size() != mChipManager->mLimiters.size())
        return;
    for (std::size_t i = 0; i < defs.size(); ++i)
    {
        // A count goes down only as its counted chips are destroyed: a higher one would keep the
        // limiter at its maximum for the rest of the level.
        ChipPrototypeLimiter& limiter = mChipManager->mLimiters[i];
        limiter.count = std::min<std::uint32_t>(defs[i].mCurrentCount, std::uint32_t(limiter.countedChips.size()));
    }
}

int GameField::save(SaveGameOutputSerializer& out)
{
    mFieldController->reset(true);
    mChipAppearenceManager->clear();
    if (mGameFieldProperties)
    {
        WorkingGridRecord grid{*mGameFieldProperties, *this};
        out.saveObject("mGameFieldProperties", grid);
    }
    out.saveFloat("mEsitmateAfterDestroyingCellsReservationTime", mEsitmateAfterDestroyingCellsReservationTime);
    out.saveFloat("mEstimateSuspendTime", mEstimateSuspendTime);
    out.saveFloat("mEstimateNonRespawnTime", mEstimateNonRespawnTime);
    out.saveFloat("mEstimateDontFallilngTime", mEstimateDontFallilngTime);
    out.saveBool("mRespawnChips", mRespawnChips);
    out.saveFloat("mShakingAttenuation", mShakingAttenuation);
    out.saveFloat("mShakeCoeff", mShakeCoeff);
    out.saveFloat("mMaxChipOffset", mMaxChipOffset);
    out.saveFloat("mFieldShakingPower", mFieldShakingPower);
    out.saveFloat("mShakingTimer", mShakingTimer);
    out.saveFloat("mLastFieldClickTime", mLastFieldClickTime);
    out.saveFloat("mHintPeriod", mHintPeriod);
    out.saveBool("mIsChipsMoving", mIsChipsMoving);
    out.saveVector2("mLastClickPoint", mLastClickPoint);
    out.saveUnsigned("mGamePoints", mGamePoints);
    out.saveUnsigned("mTotalGamePoints", mTotalGamePoints);
    out.saveFloat("mElapsedLevelTime", mElapsedLevelTime);
    out.saveFloat("mTotalLevelTime", mTotalLevelTime);
    out.saveUnsigned("mClickCounter", mClickCounter);
    out.saveUnsigned("mClickMissCounter", mClickMissCounter);
    out.saveBool("mPenalizedForClickMisses", mPenalizedForClickMisses);
    out.saveBool("mTimeAddedOnUnlimitedGameLevel", mTimeAddedOnUnlimitedGameLevel);
    out.saveFloat("mTotalGameTime", mTotalGameTime);
    out.saveBool("mPlay", mPlay);
    out.saveBool("mFinished", mFinished);
    saveChipPrototypeLimiters(out);
    std::vector<std::uint32_t> reserved;
    for (const Cell* cell : reservedAfterDestroyingCells)
        reserved.push_back(std::uint32_t(cell->x) + std::uint32_t(cell->y) * gridWidth);
    out.saveUnsignedVector("reservedAfterDestroyingCells", reserved);
    return 0;
}

int GameField::load(SaveGameInputSerializer& in)
{
    mFieldController->reset(true);
    mChipAppearenceManager->clear();
    if (!mGameFieldProperties)
        mGameFieldProperties = std::make_unique<GameFieldProperties>();
    WorkingGridRecord grid{*mGameFieldProperties, *this};
    in.loadObject("mGameFieldProperties", grid);
    in.loadFloat("mEsitmateAfterDestroyingCellsReservationTime", mEsitmateAfterDestroyingCellsReservationTime);
    in.loadFloat("mEstimateSuspendTime", mEstimateSuspendTime);
    in.loadFloat("mEstimateNonRespawnTime", mEstimateNonRespawnTime);
    in.loadFloat("mEstimateDontFallilngTime", mEstimateDontFallilngTime);
    in.loadBool("mRespawnChips", mRespawnChips);
    in.loadFloat("mShakingAttenuation", mShakingAttenuation);
    in.loadFloat("mShakeCoeff", mShakeCoeff);
    in.loadFloat("mMaxChipOffset", mMaxChipOffset);
    in.loadFloat("mFieldShakingPower", mFieldShakingPower);
    in.loadFloat("mShakingTimer", mShakingTimer);
    in.loadFloat("mLastFieldClickTime", mLastFieldClickTime);
    in.loadFloat("mHintPeriod", mHintPeriod);
    in.loadBool("mIsChipsMoving", mIsChipsMoving);
    in.loadVector2("mLastClickPoint", mLastClickPoint);
    in.loadUnsigned("mGamePoints", mGamePoints);
    in.loadUnsigned("mTotalGamePoints", mTotalGamePoints);
    in.loadFloat("mElapsedLevelTime", mElapsedLevelTime);
    in.loadFloat("mTotalLevelTime", mTotalLevelTime);
    in.loadUnsigned("mClickCounter", mClickCounter);
    in.loadUnsigned("mClickMissCounter", mClickMissCounter);
    in.loadBool("mPenalizedForClickMisses", mPenalizedForClickMisses);
    in.loadBool("mTimeAddedOnUnlimitedGameLevel", mTimeAddedOnUnlimitedGameLevel);
    in.loadFloat("mTotalGameTime", mTotalGameTime);
    in.loadBool("mPlay", mPlay);
    in.loadBool("mFinished", mFinished);
    loadChipPrototypeLimiters(in);

    std::vector<std::uint32_t> reserved;
    in.loadUnsignedVector("reservedAfterDestroyingCells", reserved);
    reservedAfterDestroyingCells.clear();
    for (const std::uint32_t index : reserved)
    {
        if (index >= mGameFieldProperties->getCellCount())
        {
            VX::logMessage("WARNING: Saved reserved cell %u is outside the field; it is skipped", index);
            continue;
        }
        Cell* cell = &mGameFieldProperties->cellAt(index);
        if (std::find(reservedAfterDestroyingCells.begin(), reservedAfterDestroyingCells.end(), cell) !=
            reservedAfterDestroyingCells.end())
            continue;
        cell->reserved = true;
        reservedAfterDestroyingCells.push_back(cell);
    }
    return 0;
}
