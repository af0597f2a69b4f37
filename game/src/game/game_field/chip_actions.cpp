/*
 * Maps action names to objects and carries out their effects on the field. Action::create looks a
 * name up in a fixed table and makes a new object; execute then works from the chip's position or
 * group, mostly by queuing delayed destruction, solidity, time or score changes. Its result goes
 * back to the behaviour list that ran it, where false is a refusal. Actions overlap through two
 * field values, the suspend time and the shaking power, which are raised by maximum and not
 * overwritten.
 */
#include "game/game_field/chip_actions.h"

#include "game/game_field/behavior.h"
#include "game/game_field/chip.h"
#include "game/game_field/field_numbers.h"
#include "game/game_field/field_profile_link.h"
#include "game/game_field/effects/fire_line_effect.h"
#include "game/game_field/field_elements.h"
#include "game/game_field/game_field.h"
#include "game/game_field/render/game_field_renderer.h"
#include "game/game_field/game_tasks.h"
#include "sound_system/sound_manager.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>

using FieldNumbers::cellOf;

namespace {

void playSound(const char* name)
{
    // Sound is optional: without a sound manager the action still runs.
    if (auto* sounds = VX::SoundManager::getSingletonPtr())
        sounds->playSound(name);
}

// The maximum keeps a short hold from cutting a longer one: 0.3 requested while 2.0 is set leaves
// 2.0.
void holdField(GameField* field, float seconds) { field->mEstimateSuspendTime = std::max(field->mEstimateSuspendTime, seconds); }

// The floor is reached on the bottom row and above a cell of solidity 0.
bool floorReached(GameField* field, const Chip* chip)
{
    const Cell* below = field->getCell(cellOf(chip->mPosition.x), cellOf(chip->mPosition.y) + 1);
    return !below || below->solidity == 0;
}

using Maker = std::function<Action*()>;

const std::map<std::string, Maker>& factory()
{
    // Built on the first lookup and kept. Keys must match letter for letter, odd spellings
    // included, and several names share one class with different parameters.
    static const std::map<std::string, Maker> makers = {
        {"SomeAction", [] { return new SomeAction(); }},
        {"DestroyAllChipsAround", [] { return new DestroyAllChipsAround(); }},
        {"DestroyAllChipsInRange1", [] { return new DestroyAllChipsInRange(1); }},
        {"DestroyAllChipsInRange2", [] { return new DestroyAllChipsInRange(2); }},
        {"DestroyAllChipsInRange3", [] { return new DestroyAllChipsInRange(3); }},
        {"DestroyAllChipsInRange4", [] { return new DestroyAllChipsInRange(4); }},
        {"DestroyAllChipsIn3x3Range", [] { return new DestroyAllChipsInRange(3); }},
        {"DestroyAllChipsInRowAndColumn", [] { return new DestroyAllChipsInRowAndColumn(); }},
        {"ShakeFieldLow", [] { return new ShakeField(5.0f, 0.3f); }},
        {"ShakeFieldMedium", [] { return new ShakeField(10.0f, 0.4f); }},
        {"ShakeFieldHigh", [] { return new ShakeField(20.0f, 0.5f); }},
        {"SetFieldCellSolidityIn2x2Area", [] { return new SetFieldCellSolidityInArea(2.75f, 1); }},
        {"SetFieldCellSolidityIn3x3Area", [] { return new SetFieldCellSolidityInArea(3.75f, 1); }},
        {"SetSolidityIfFloorIsReached", [] { return new SetSolidityIfFloorIsReached(); }},
        {"CanNotBeDestoyed", [] { return new CanNotBeDestoyed(); }},
        {"DestroyIfFloorIsReached", [] { return new DestroyIfFloorIsReached(); }},
        {"Destroy2x", [] { return new Destroy2x(); }},
        {"DestroyAllChipsOnFieldWithSameGroup", [] { return new DestroyAllChipsOnFieldWithSameGroup(); }},
        {"AddTime5Sec", [] { return new AddTime(5.0f); }},
        {"AddTime10Sec", [] { return new AddTime(10.0f); }},
        {"AddTime15Sec", [] { return new AddTime(15.0f); }},
        {"AddTime20Sec", [] { return new AddTime(25.0f); }}, // twenty-five, as the name has always given
        {"AddScore500Points", [] { return new AddScorePoints(500); }},
        {"AddScore1000Points", [] { return new AddScorePoints(1000); }},
        {"AddScore1500Points", [] { return new AddScorePoints(1500); }},
        {"AddScore2000Points", [] { return new AddScorePoints(2000); }},
        {"DestroyTimer", [] { return new DestroyTimer(); }},
    };
    return makers;
}

} // namespace

// The caller owns the new object and must be ready for null, as SetSolidityIfFloorIsReached is.
Action* Action::create(const std::string& name)
{
    const auto found = factory().find(name);
    return found == factory().end() ? nullptr : found->second();
}

bool DestroyAllChipsAround::execute(GameField* field, Chip* chip)
{
    // The hold lasts as long as the delay of the eight neighbours' destruction below. The centre
    // is skipped because it holds the chip running this action.
    holdField(field, 0.3f);
    const int c = cellOf(chip->mPosition.x);
    const int r = cellOf(chip->mPosition.y);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dy != 0)
                field->scheduleDestroyChipInCell(c + dx, r + dy, 0.3f);
    return true;
}

bool DestroyAllChipsInRange::execute(GameField* field, Chip* chip)
{
    // Range 3 asks for a power of 1.5 and range 4 for 2.0; a stronger shake already set is kept.
    if (mRange >= 3)
        field->mFieldShakingPower = std::max(field->mFieldShakingPower, float(mRange) * 0.5f);
    field->shakeChipsInRadius(float(mRange) + 3.0f, 0.8f, chip->mPosition.x, chip->mPosition.y);

    struct Target
    {
        int dx, dy;
        float delay;
    };
    // The delays make the blast travel outwards: the four direct neighbours go at 0.09 s, the
    // cells two and three away at 0.18 s. Diagonals are not touched.
    static const Target kRing[] = {{1, 0, 0.09f}, {-1, 0, 0.09f}, {0, 1, 0.09f}, {0, -1, 0.09f}};
    static const Target kArms[] = {{2, 0, 0.18f},  {3, 0, 0.18f}, {-2, 0, 0.18f}, {-3, 0, 0.18f},
                                   {0, 2, 0.18f},  {0, 3, 0.18f}, {0, -2, 0.18f}, {0, -3, 0.18f}};
    std::vector<Target> targets;
    if (mRange == 1 || mRange == 2)
        targets.assign(std::begin(kRing), std::end(kRing));
    if (mRange == 2)
        targets.insert(targets.end(), std::begin(kArms), std::end(kArms));

    const int c = cellOf(chip->mPosition.x);
    const int r = cellOf(chip->mPosition.y);
    for (const Target& target : targets)
    {
        const int column = c + target.dx;
        const int row = r + target.dy;
        // Columns count from 0 but rows from 1. A bomb in column 0 has a target in column -1,
        // which gets a fire particle, as there is no cell to hit.
        if (column < 0 || column >= field->gridWidth || row < 1 || row > field->gridHeight)
            field->mGameFieldRenderer->startFireParticle(column, row);
        Cell* cell = field->getCell(column, row);
        Chip* victim = cell ? cell->chip : nullptr;
        if (!victim || victim->mBehaviors.isSpecial() || victim->mGroup >= 7)
            continue;
        // The generation travels with the pointer because the chip may be reused before the delay
        // ends, and the task must not hit its next life.
        field->addTask(new Param3Task<GameField*, Chip*, std::uint32_t, &GameTasks::destroyChipForcibly>(
            target.delay, 0, field, victim, victim->mGeneration));
        victim->mBehaviors.insertAt(Behavior::create(BehaviorBonusMark, 0), -1);
    }
    if (mRange == 1)
    {
        FieldProfileLink::addAchievementProgress("AC_GATHER_FIRE_CHIPS_1LVL", 1);
        playSound("bomb_destroyed_sound");
    }
    else if (mRange == 2)
    {
        FieldProfileLink::addAchievementProgress("AC_GATHER_FIRE_CHIPS_2LVL", 1);
        playSound("bomb_destroyed2_sound");
    }
    // The mark is the new outermost layer and goes at once; a bomb that was the only layer
    // takes the chip with it.
    chip->mBehaviors.insertAt(Behavior::create(BehaviorBonusMark, 0), -1);
    field->destroyChip(chip, false, false);
    // Refuses the destruction that ran this list, since the call above has already carried one
    // out.
    return false;
}

bool DestroyAllChipsInRowAndColumn::execute(GameField* field, Chip*)
{
    holdField(field, 1.0f);
    return true;
}

bool ShakeField::execute(GameField* field, Chip* chip)
{
    field->shakeChipsInRadius(mRadius, mPower, chip->mPosition.x, chip->mPosition.y);
    field->mFieldShakingPower = std::max(field->mFieldShakingPower, mPower);
    return true;
}

bool SetFieldCellSolidityInArea::execute(GameField* field, Chip* chip)
{
    holdField(field, 0.3f);
    const float x = chip->mPosition.x;
    const float y = chip->mPosition.y;
    const float cx = float(cellOf(x)) + 0.5f;
    const float cy = float(cellOf(y)) + 0.5f;
    for (int j = cellOf(y - mRadius); j <= cellOf(y + mRadius); ++j)
        for (int i = cellOf(x - mRadius); i <= cellOf(x + mRadius); ++i)
        {
            // Distance runs between cell centres, so the area is round and the change spreads
            // outwards. With a radius of 2.75, the cell two columns away is set after 0.3 * 2 /
            // 2.75, about 0.22 s, while the one two columns and two rows away, at 2.83, is left
            // out.
            const float d = std::hypot(float(i) + 0.5f - cx, float(j) + 0.5f - cy);
            if (d <= mRadius)
                field->scheduleSetCellSolidity(i, j, mSolidity, 0.3f * d / mRadius);
        }
    return true;
}

bool SetSolidityIfFloorIsReached::execute(GameField* field, Chip* chip)
{
    // True means there is nothing to do yet. On the floor the two effects run and the result is
    // false, which in an idle list gets the chip destroyed.
    if (!floorReached(field, chip))
        return true;
    // A third action, "DestroyAllChipsIn2x2Range", was asked for first; the factory has never
    // known that name, so nothing runs for it.
    for (const char* name : {"ShakeFieldMedium", "SetFieldCellSolidityIn2x2Area"})
        if (std::unique_ptr<Action> action{Action::create(name)})
            action->execute(field, chip);
    return false;
}

// The result is inverted on purpose: false on the floor is the refusal that makes an idle list
// destroy the chip.
bool DestroyIfFloorIsReached::execute(GameField* field, Chip* chip) { return !floorReached(field, chip); }

bool Destroy2x::execute(GameField* field, Chip* chip)
{
    // Starts a further destruction from inside the one in progress; returning true then lets the
    // outer one go on.
    field->destroyChip(chip, true, false);
    return true;
}

bool DestroyAllChipsOnFieldWithSameGroup::execute(GameField* field, Chip* chip)
{
    const std::uint8_t group = chip->mGroup;
    holdField(field, 2.0f);
    const VX::Vector2<float> source = field->toScreen(chip->mPosition);
    // The order matters to the effect: prepare once, add a line for each victim, then launch them
    // together after the scan.
    field->mFireLineEffect->prepareNextLine();
    FieldProfileLink::addAchievementProgress("AC_GATHER_PHOENIX", 1);
    for (int column = 0; column < field->gridWidth; ++column)
        for (int row = 1; row <= field->gridHeight; ++row)
        {
            Cell* cell = field->getCell(column, row);
            Chip* victim = cell ? cell->chip : nullptr;
            if (!victim || victim->mGroup != group)
                continue;
            const BehaviorsGroup& layers = victim->mBehaviors;
            // A chip qualifies with no layers, with a stack that can iterate with its group, or
            // with a plain layer anywhere in the stack that can. A special stack is left out even
            // then.
            bool plainIterates = false;
            for (std::size_t i = 0; i < layers.getCount(); ++i)
                plainIterates = plainIterates || (layers.at(i)->mTypeId == BehaviorPlain && layers.at(i)->mCanIterateWithGroup);
            if (!(layers.isEmpty() || layers.canIterateWithGroup() || plainIterates) || layers.isSpecial())
                continue;
            // The mark goes on now, but the destruction waits 1.1 s, well within the 2 s hold.
            victim->mBehaviors.insertAt(Behavior::create(BehaviorBonusMark, 0), -1);
            field->mFireLineEffect->startLine(source, field->toScreen(victim->mPosition));
            field->scheduleDestroyChipInCell(column, row, 1.1f);
        }
    field->mFireLineEffect->launchPrepared();
    playSound("bomb_destroyed3_sound");
    return true;
}

// Refuses when one layer is left, which in an idle list gets the chip destroyed; with more layers
// it passes.
bool DestroyTimer::execute(GameField*, Chip* chip) { return chip->mBehaviors.getCount() != 1; }

bool AddTime::execute(GameField* field, Chip* chip)
{
    FieldElements* elements = field->elements();
    // Without a level timer no time is added, but the chip is still destroyed below.
    if (FieldTimer* counter = elements ? elements->levelTimer() : nullptr)
    {
        counter->setTimeLocked(true);
        // Unlocking at 2.1 s falls after the last tick at 2 s. For five seconds the ticks come at
        // about 0.21, 0.45, 0.74, 1.11 and 2 s, so they slow down towards the end.
        field->addTask(new Param2Task<FieldTimer*, bool, &GameTasks::setTimerLocking>(2.1f, 0, counter, false));
        // A bonus: each tick adds one second (the last tick due at 2 s, the first soonest).
        for (float t = mSeconds; t > 0.0f; t -= 1.0f)
            field->addTask(new Param2Task<FieldTimer*, float, &GameTasks::addTime>(
                2.0f * (1.0f - std::sqrt(1.0f - t / mSeconds)), 0, counter, 1.0f));
    }
    field->destroyChip(chip, true, false);
    return true;
}

bool AddScorePoints::execute(GameField* field, Chip* chip)
{
    float pendingDelay = 0.0f;
    int pendingPoints = 0;
    for (int n = mPoints; n >= 1; --n)
    {
        pendingDelay += 2.0f * (1.0f - std::sqrt(1.0f - float(n) / float(mPoints)));
        pendingPoints += 1;
        // Points due almost at once are merged to save tasks. With 500 points, n from 500 down to
        // 5 gives one task each, n = 4 and 3 add up to about 0.014 s and share one, and n = 2 and
        // 1 reach just 0.006 s and stay pending.
        if (pendingDelay > 0.01f)
        {
            field->addTask(new Param2Task<GameField*, int, &GameTasks::addScore>(pendingDelay, 0, field, pendingPoints));
            pendingDelay = 0.0f;
            pendingPoints = 0;
        }
    }
    // Sends the points still pending after the loop; without it the total would fall short of
    // mPoints.
    if (pendingPoints > 0)
        field->addTask(new Param2Task<GameField*, int, &GameTasks::addScore>(pendingDelay, 0, field, pendingPoints));
    field->destroyChip(chip, true, false);
    return true;
}
