// What a running field writes into a save game and reads back. A save file is a plain local file
// that may be damaged or edited: every count, index and size read here is checked against the
// level that is loaded, and whatever does not fit is skipped with a log line.
#include "core/log_system.h"
#include "game/game_field/behavior.h"
#include "game/game_field/cell.h"
#include "game/game_field/chip.h"
#include "game/game_field/chip_appearence.h"
#include "game/game_field/chip_def.h"
#include "game/game_field/chip_drawable.h"
#include "game/game_field/chip_manager.h"
#include "game/game_field/controller_save_data.h"
#include "game/game_field/field_elements.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_field/render/field_light.h"
#include "game/game_field/render/field_light_list.h"
#include "game/game_field/render/game_field_renderer.h"
#include "game/game_field/swap_field_controller.h"
#include "game/save_game/save_game_members.h"
#include "game/services/task_manager.h"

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

// The level's elements keep their own record (a field without elements writes none).
void saveElements(SaveGameOutputSerializer& out, FieldElements* elements)
{
    if (elements)
        out.saveObject("mGameElementsManager", *elements);
}

void loadElements(SaveGameInputSerializer& in, FieldElements* elements)
{
    if (elements)
        in.loadObject("mGameElementsManager", *elements);
}

// The lights of a chip, in the order of its behaviours and their idle drawables.
template <class Visit>
void forEachLight(const Chip& chip, Visit&& visit)
{
    for (std::size_t i = 0; i < chip.mBehaviors.getCount(); ++i)
    {
        const DrawablesGroup& drawables = chip.mBehaviors.at(i)->mOnIdleDrawables;
        for (std::size_t k = 0; k < drawables.getCount(); ++k)
            if (drawables.at(k)->getKind() == Drawable::KindLight)
                visit(*static_cast<LightSourceDrawable*>(drawables.at(k)));
    }
}

// One light of a chip as it stood: its flicker and the light it cast, if it had shone yet.
struct ShoneLight
{
    bool shone = false;
    float value = 1.0f;
    float target = 1.0f;
    float timer = 0.0f;
    VX::Vector2<float> at;
    VX::Color color;
    float radius = 0.0f;

    template <class Archive>
    int members(Archive& archive)
    {
        saveGameMember(archive, "shone", shone);
        saveGameMember(archive, "value", value);
        saveGameMember(archive, "target", target);
        saveGameMember(archive, "timer", timer);
        saveGameMember(archive, "at", at);
        saveGameMember(archive, "color", color);
        return saveGameMember(archive, "radius", radius);
    }
    int save(SaveGameOutputSerializer& out) { return members(out); }
    int load(SaveGameInputSerializer& in)
    {
        const int result = members(in);
        // The light is cast by these every frame: a value out of reason would make it blaze or vanish.
        value = std::clamp(finiteOrZero(value), -1.0f, 2.0f);
        target = std::clamp(finiteOrZero(target), -1.0f, 2.0f);
        timer = std::clamp(finiteOrZero(timer), 0.0f, 1.0f);
        at = {finiteOrZero(at.x), finiteOrZero(at.y)};
        radius = std::clamp(finiteOrZero(radius), 0.0f, 10000.0f);
        return result;
    }
};

// The lights of a chip with one that had shone, found again after a load by the chip's place: a
// light goes on flickering where it stood instead of fading in again as a new one.
struct ChipLights
{
    VX::Vector2<float> chipAt;
    std::vector<ShoneLight> lights;

    int save(SaveGameOutputSerializer& out)
    {
        out.saveVector2("chipAt", chipAt);
        return out.saveVector("lights", lights);
    }
    int load(SaveGameInputSerializer& in)
    {
        in.loadVector2("chipAt", chipAt);
        return in.loadWholeEntries("lights", lights);
    }
};

void saveChipLights(SaveGameOutputSerializer& out, const GameFieldProperties& grid)
{
    std::vector<ChipLights> saved;
    for (const auto& owned : grid.mChips)
    {
        const Chip& chip = *owned;
        if (chip.mDestroyed || chip.mState == DSTR)
            continue;
        ChipLights chipLights{chip.mPosition, {}};
        bool shone = false;
        forEachLight(chip, [&](const LightSourceDrawable& light) {
            ShoneLight stood;
            if (light.mLight)
            {
                stood = {true, light.mFlickerValue, light.mFlickerTarget, light.mFlickerTimer, light.mLight->mPosition,
                         light.mLight->mColor, light.mLight->mRadius};
                shone = true;
            }
            chipLights.lights.push_back(stood);
        });
        if (shone)
            saved.push_back(std::move(chipLights));
    }
    // A field without lights writes its save as it always did.
    if (!saved.empty())
        out.saveVector("chipLights", saved);
}

// Casts each saved light again at once, as it stood, so that the first frame shows it and its
// flicker goes on; a save without them (an older one) lets the lights fade in as new.
void loadChipLights(SaveGameInputSerializer& in, const GameFieldProperties& grid, GameField& field)
{
    std::vector<ChipLights> saved;
    in.loadWholeEntries("chipLights", saved);
    FieldLightList* list = field.mGameFieldRenderer ? field.mGameFieldRenderer->getLightList() : nullptr;
    if (!list)
        return;
    for (const ChipLights& chipLights : saved)
    {
        const auto found = std::find_if(grid.mChips.begin(), grid.mChips.end(), [&](const auto& chip) {
            return !chip->mDestroyed && std::fabs(chip->mPosition.x - chipLights.chipAt.x) < 1e-3f &&
                   std::fabs(chip->mPosition.y - chipLights.chipAt.y) < 1e-3f;
        });
        if (found == grid.mChips.end())
            continue;
        std::size_t next = 0;
        forEachLight(**found, [&](LightSourceDrawable& light) {
            if (next >= chipLights.lights.size())
                return;
            const ShoneLight& stood = chipLights.lights[next++];
            if (!stood.shone || light.mLight)
                return;
            light.mFlickerValue = stood.value;
            light.mFlickerTarget = stood.target;
            light.mFlickerTimer = stood.timer;
            light.mLightList = list;
            light.draw(0.0f, 0.0f);
            if (!light.mLight)
                return;
            light.mLight->mPosition = stood.at;
            light.mLight->mColor = stood.color;
            light.mLight->setRadius(stood.radius);
        });
    }
}

// Each record's members in their saved order, for both directions.

template <class Archive>
void cellMembers(Archive& archive, Cell& cell)
{
    saveGameMember(archive, "reserved", cell.reserved);
    saveGameMember(archive, "empty", cell.empty);
    saveGameMember(archive, "x", cell.x);
    saveGameMember(archive, "y", cell.y);
    saveGameMember(archive, "solidity", cell.solidity);
    saveGameMember(archive, "respawn", cell.respawn);
    saveGameMember(archive, "mScreenCoords", cell.mScreenCoords);
    saveGameMember(archive, "mScale", cell.mScale);
    saveGameMember(archive, "mRotateAngle", cell.mRotateAngle);
    saveGameMember(archive, "mColor", cell.mColor);
    saveGameMember(archive, "mClickable", cell.mClickable);
    saveGameMember(archive, "mLocked", cell.mLocked);
}

template <class Archive>
void chipDefMembers(Archive& archive, ChipDef& def)
{
    saveGameMember(archive, "mPosition", def.mPosition);
    saveGameMember(archive, "mStartingMovingPoint", def.mStartingMovingPoint);
    saveGameMember(archive, "mTarget", def.mTarget);
    saveGameMember(archive, "mShaking", def.mShaking);
    saveGameMember(archive, "mInterpolatedOffset", def.mInterpolatedOffset);
    saveGameMember(archive, "mSpeed", def.mSpeed);
    saveGameMember(archive, "mGroup", def.mGroup);
    saveGameMember(archive, "mRadius", def.mRadius);
    saveGameMember(archive, "mGamePoints", def.mGamePoints);
    saveGameMember(archive, "mTotalBehaviors", def.mTotalBehaviors);
    saveGameMember(archive, "mPrototype", def.mPrototype);
    saveGameMember(archive, "mBehaviorTypes", def.mBehaviorTypes);
    saveGameMember(archive, "mState", def.mState);
    saveGameMember(archive, "mWait", def.mWait);
    saveGameMember(archive, "mStandingTime", def.mStandingTime);
    saveGameMember(archive, "mLandingCheckDone", def.mLandingCheckDone);
    saveGameMember(archive, "mSecondCheck", def.mSecondCheck);
    saveGameMember(archive, "mShakeVelocity", def.mShakeVelocity);
    saveGameMember(archive, "mPushSpeed", def.mPushSpeed);
}

// The grid's size, offsets and chip motion, ahead of its cells.
template <class Archive>
void gridMembers(Archive& archive, GameFieldProperties& grid)
{
    saveGameMember(archive, "mGridWidth", grid.mGridWidth);
    saveGameMember(archive, "mGridHeight", grid.mGridHeight);
    saveGameMember(archive, "mBasigGridOffsetX", grid.mBasigGridOffsetX);
    saveGameMember(archive, "mBasigGridOffsetY", grid.mBasigGridOffsetY);
    saveGameMember(archive, "mGridOffsetX", grid.mGridOffsetX);
    saveGameMember(archive, "mGridOffsetY", grid.mGridOffsetY);
    saveGameMember(archive, "mInitialGridOffsetX", grid.mInitialGridOffsetX);
    saveGameMember(archive, "mInitialGridOffsetY", grid.mInitialGridOffsetY);
    saveGameMember(archive, "mChipInitialMovingSpeed", grid.mChipInitialMovingSpeed);
    saveGameMember(archive, "mChipAcceleration", grid.mChipAcceleration);
}

// The field's timers, counters and flags, between its grid and its limiters.
template <class Archive>
void fieldMembers(Archive& archive, GameField& field)
{
    saveGameMember(archive, "mEsitmateAfterDestroyingCellsReservationTime", field.mEsitmateAfterDestroyingCellsReservationTime);
    saveGameMember(archive, "mEstimateSuspendTime", field.mEstimateSuspendTime);
    saveGameMember(archive, "mEstimateNonRespawnTime", field.mEstimateNonRespawnTime);
    saveGameMember(archive, "mEstimateDontFallilngTime", field.mEstimateDontFallilngTime);
    saveGameMember(archive, "mRespawnChips", field.mRespawnChips);
    saveGameMember(archive, "mShakingAttenuation", field.mShakingAttenuation);
    saveGameMember(archive, "mShakeCoeff", field.mShakeCoeff);
    saveGameMember(archive, "mMaxChipOffset", field.mMaxChipOffset);
    saveGameMember(archive, "mFieldShakingPower", field.mFieldShakingPower);
    saveGameMember(archive, "mShakingTimer", field.mShakingTimer);
    saveGameMember(archive, "mLastFieldClickTime", field.mLastFieldClickTime);
    saveGameMember(archive, "mHintPeriod", field.mHintPeriod);
    saveGameMember(archive, "mIsChipsMoving", field.mIsChipsMoving);
    saveGameMember(archive, "mLastClickPoint", field.mLastClickPoint);
    saveGameMember(archive, "mGamePoints", field.mGamePoints);
    saveGameMember(archive, "mTotalGamePoints", field.mTotalGamePoints);
    saveGameMember(archive, "mElapsedLevelTime", field.mElapsedLevelTime);
    saveGameMember(archive, "mTotalLevelTime", field.mTotalLevelTime);
    saveGameMember(archive, "mClickCounter", field.mClickCounter);
    saveGameMember(archive, "mClickMissCounter", field.mClickMissCounter);
    saveGameMember(archive, "mPenalizedForClickMisses", field.mPenalizedForClickMisses);
    saveGameMember(archive, "mTimeAddedOnUnlimitedGameLevel", field.mTimeAddedOnUnlimitedGameLevel);
    saveGameMember(archive, "mTotalGameTime", field.mTotalGameTime);
    saveGameMember(archive, "mPlay", field.mPlay);
    saveGameMember(archive, "mFinished", field.mFinished);
}

} // namespace

// ---- Cell ----

int Cell::save(SaveGameOutputSerializer& out)
{
    cellMembers(out, *this);
    return 0;
}

int Cell::load(SaveGameInputSerializer& in)
{
    const std::uint8_t column = x;
    const std::uint8_t row = y;
    cellMembers(in, *this);
    // The neighbour lookups go by these: a cell stays where its grid put it.
    x = column;
    y = row;
    return 0;
}

// ---- ChipDef ----

int ChipDef::save(SaveGameOutputSerializer& out)
{
    chipDefMembers(out, *this);
    return 0;
}

int ChipDef::load(SaveGameInputSerializer& in)
{
    chipDefMembers(in, *this);
    mTotalBehaviors = std::min<std::uint32_t>(mTotalBehaviors, kMaxBehaviorTypes);
    // A chip moves by these every frame: one non-finite value would spread to its neighbours.
    for (VX::Vector2<float>* value :
         {&mPosition, &mStartingMovingPoint, &mTarget, &mShaking, &mInterpolatedOffset, &mShakeVelocity})
    {
        value->x = finiteOrZero(value->x);
        value->y = finiteOrZero(value->y);
    }
    mSpeed = finiteOrZero(mSpeed);
    mPushSpeed = finiteOrZero(mPushSpeed);
    mWait = finiteOrZero(mWait);
    mStandingTime = finiteOrZero(mStandingTime);
    return 0;
}

// ---- GameFieldProperties ----

int GameFieldProperties::save(SaveGameOutputSerializer& out, GameField& field)
{
    gridMembers(out, *this);
    out.saveEntries("mGrid", mCellCount,
                    [&](std::size_t i, const std::string& entry) { out.saveObject(entry.c_str(), mCells[i]); });
    std::vector<ChipDef> defs;
    field.collectChipDefs(defs);
    out.saveVector("chipdef", defs);
    saveElements(out, mElements.get());
    saveChipLights(out, *this);
    return 0;
}

int GameFieldProperties::load(SaveGameInputSerializer& in, GameField& field)
{
    const std::int32_t width = mGridWidth;
    const std::int32_t height = mGridHeight;
    gridMembers(in, *this);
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
    loadChipLights(in, *this, field);

    loadElements(in, mElements.get());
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
    // The level's delayed actions (points, time, cleared cells, the elements' releases) are not
    // saved: they happen now, so that the save holds their outcome.
    if (mTaskManager)
        mTaskManager->finishTasks(false);
    // A line of four or more on its way to its bonus chip is no task and the save keeps no flight:
    // it lands now too, or the loaded game would lack the chip the player made.
    mFieldController->landBonusGroups();
    mChipAppearenceManager->clear();
    if (mGameFieldProperties)
    {
        WorkingGridRecord grid{*mGameFieldProperties, *this};
        out.saveObject("mGameFieldProperties", grid);
    }
    fieldMembers(out, *this);
    saveChipPrototypeLimiters(out);
    std::vector<std::uint32_t> reserved;
    for (const Cell* cell : reservedAfterDestroyingCells)
        reserved.push_back(std::uint32_t(cell->x) + std::uint32_t(cell->y) * gridWidth);
    out.saveUnsignedVector("reservedAfterDestroyingCells", reserved);
    // Last, after the members older saves hold: the combo's progress and the swaps under way. The
    // controller goes on untouched (selection and hint are not saved and start again after a load).
    ControllerSaveData controller;
    mFieldController->capture(controller);
    out.saveObject("mFieldController", controller);
    return 0;
}

int GameField::load(SaveGameInputSerializer& in)
{
    // The controller's swaps, hint and bonus groups point into the chips that go now.
    mFieldController->reset(true);
    mChipAppearenceManager->clear();
    if (!mGameFieldProperties)
        mGameFieldProperties = std::make_unique<GameFieldProperties>();
    WorkingGridRecord grid{*mGameFieldProperties, *this};
    in.loadObject("mGameFieldProperties", grid);
    fieldMembers(in, *this);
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
    // A save from before the controller was saved starts it fresh, as the reset left it.
    if (in.findElement("mFieldController"))
    {
        ControllerSaveData controller;
        in.loadObject("mFieldController", controller);
        mFieldController->restore(controller);
    }
    return 0;
}
