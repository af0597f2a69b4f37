/*
 * Tracks locked chips by a record per chip listing the locking layers it still has. loadParameters
 * builds the records on the level's cells, empties the reserved cells and registers a trigger that
 * calls onChipsDestroyed. That callback strikes lost layers off the records, and once no record is
 * left it calls release(), which queues the reopening of the cells. Progress compares the records
 * left with the count taken at load. Records hold bare chip pointers, so save writes positions
 * instead, and load looks the chips up in the working field, which must already hold its chips.
 */
#include "game/game_elements/field_objects/locked_rope_game_element.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/core/goal_scene.h"
#include "game/game_elements/core/goal_trigger.h"
#include "game/game_elements/field_objects/semicolon_names.h"
#include "game/game_elements/field_objects/zone_cells.h"
#include "game/game_field/cell.h"
#include "game/game_field/chip.h"
#include "game/game_field/chip_manager.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"
#include "game/game_field/game_tasks.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"
#include "game/services/task.h"
#include "game/services/task_manager.h"

#include <algorithm>

namespace {

// Seconds, handed to the task manager as the delay of each cell's reopening task.
constexpr float kReleaseDelay = 1.5f;

} // namespace

int LockedRopeGameElement::LockedChipDef::save(SaveGameOutputSerializer& out)
{
    out.saveVector2("mPosition", mPosition);
    return out.saveUnsignedVector("behaviors", behaviors);
}

// Reads the fields under the same names and in the same order as save writes them.
int LockedRopeGameElement::LockedChipDef::load(SaveGameInputSerializer& in)
{
    in.loadVector2("mPosition", mPosition);
    return in.loadUnsignedVector("behaviors", behaviors);
}

LockedRopeGameElement::LockedRopeGameElement(GameElementsManager* manager, ElementHost* owner)
    : IGameElement(manager, owner)
{
}

LockedRopeGameElement::~LockedRopeGameElement()
{
    // The trigger's callback captures this element, so the trigger must not outlive it.
    goal_trigger::release(manager, mTrigger);
    if (mSceneOwned)
        delete mScene;
}

// Keeps the order and any duplicates: a name given twice yields two entries, so a chip gets that
// layer twice and must lose it twice to be freed.
std::vector<std::int32_t> LockedRopeGameElement::parseLockingBehaviors(const std::string& text)
{
    std::vector<std::int32_t> types;
    for (const std::string& name : splitSemicolonNames(text))
    {
        // Type 0 is the plain layer every chip has (an unknown name reads as it): no rope would open.
        const std::int32_t type = Behavior::typeFromName(name);
        if (type == 0)
            ElementParameters::warn("LockingBehaviors", "\"" + name + "\" is not a chip behaviour; it is left out");
        else
            types.push_back(type);
    }
    return types;
}

void LockedRopeGameElement::loadParameters(const pugi::xml_node& node)
{
    const std::string reference = getStringParameter(node, "RopeScene");
    // resolveSceneNode also sets mSceneOwned, which later decides whether this element updates,
    // draws and deletes the scene.
    mScene = reference.empty() ? nullptr : resolveSceneNode(reference, mSceneOwned);
    // A reference that finds nothing was named by resolveSceneNode.
    if (!mScene && reference.empty())
        ElementParameters::warn("RopeScene", "names no scene; nothing is shown");
    else if (mScene)
    {
        const std::string marker = getStringParameter(node, "FinishAnim");
        mFinishMarker = zone_cells::markerHolder(mScene, mSceneOwned)->findMarker(marker);
        if (!mFinishMarker)
            ElementParameters::warn("FinishAnim", "= \"" + marker + "\" names no marker of \"" + reference + "\"");
    }
    mTrigger = goal_trigger::watchDestroyedChips(manager, [this](std::vector<Chip*>* chips) { onChipsDestroyed(chips); });

    TriggerZone locking;
    locking.loadFromXml(findZone(node, "LockingCells"));
    mLockingBehaviors = parseLockingBehaviors(getStringParameter(node, "LockingBehaviors"));
    // While the level loads, the layers and reservations go to the level's cells; release() and
    // load() use the working cells instead.
    GameFieldProperties* cells = zone_cells::levelCells(owner);
    GameField* field = owner ? owner->mGameField : nullptr;
    for (const VX::Vector2<int>& cell : locking.mCells)
    {
        Cell* fieldCell = cells ? cells->getCell(cell.x, cell.y) : nullptr;
        // Cells of the zone outside the grid or without a chip are passed over, so they do not
        // count towards the goal either.
        if (!fieldCell || !fieldCell->chip)
            continue;
        for (std::int32_t type : mLockingBehaviors)
            fieldCell->chip->mBehaviors.add(Behavior::create(type, 0));
        // Each record gets its own copy of the list, because onChipsDestroyed shortens it chip by
        // chip.
        mLockedChips.push_back({fieldCell->chip, mLockingBehaviors});
    }
    // Fixed here as the divisor of getProgress; neither freeing chips nor load() changes it.
    mLockedCount = static_cast<std::uint32_t>(mLockedChips.size());

    mReservingCells.loadFromXml(findZone(node, "ReservingCells"));
    for (const VX::Vector2<int>& cell : mReservingCells.mCells)
    {
        Cell* fieldCell = cells ? cells->getCell(cell.x, cell.y) : nullptr;
        if (!fieldCell)
            continue;
        if (Chip* chip = fieldCell->chip)
        {
            auto& list = cells->mChips;
            // The list owns the chips through smart pointers, so the entry is found by comparing
            // its raw pointer with the cell's.
            const auto held = std::find_if(list.begin(), list.end(), [chip](const auto& entry) { return entry.get() == chip; });
            // The limiters must not keep counting a chip that is gone.
            if (ChipManager* chips = field ? field->chipManager() : nullptr)
                chips->decPrototypeCount(chips->findPrototypeOfChip(chip), chip);
            if (held != list.end())
                list.erase(held); // deletes the chip
        }
        // Cleared after the erase, since the cell would otherwise keep pointing at the deleted
        // chip.
        fieldCell->chip = nullptr;
        fieldCell->reserved = true;
    }
    mChainSound = ElementSound("rope_chain_del_sound");
}

void LockedRopeGameElement::activate() { goal_trigger::switchOn(mTrigger); }

void LockedRopeGameElement::deactivate() { goal_trigger::switchOff(mTrigger); }

// Matches each reported chip against the records and removes one entry per lost layer. With layers
// {3, 7} still recorded, a loss of 7 leaves {3} and the chip stays locked; a later loss of 3
// removes the record. Lost layers that are not in the record, such as the chip's own, change
// nothing and play no sound.
void LockedRopeGameElement::onChipsDestroyed(std::vector<Chip*>* chips)
{
    for (const Chip* chip : *chips)
        for (std::size_t i = 0; i < mLockedChips.size();)
        {
            LockedChip& locked = mLockedChips[i];
            if (locked.chip != chip)
            {
                ++i;
                continue;
            }
            for (std::int32_t lost : chip->mBehaviors.mDestroyedTypes)
                if (const auto found = std::find(locked.behaviors.begin(), locked.behaviors.end(), lost);
                    found != locked.behaviors.end())
                {
                    locked.behaviors.erase(found);
                    mChainSound.play();
                }
            // Erasing moves the next record into slot i, so i advances only when the record stays;
            // otherwise that next record would be skipped.
            if (locked.behaviors.empty())
                mLockedChips.erase(mLockedChips.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
    // Tested after the whole batch, so chips freed together lead to a single release.
    if (mLockedChips.empty())
        release();
}

// Runs when the last record goes. The marker starts at once while the cells stay reserved for the
// delay, and each task keeps a bare Cell pointer, so the working grid's cells must live until the
// tasks have run.
void LockedRopeGameElement::release()
{
    if (mFinishMarker)
        mFinishMarker->play(true);
    GameField* field = owner ? owner->mGameField : nullptr;
    GameFieldProperties* cells = zone_cells::workingCells(owner);
    for (const VX::Vector2<int>& cell : mReservingCells.mCells)
        if (Cell* fieldCell = cells ? cells->getCell(cell.x, cell.y) : nullptr; fieldCell && field && field->mTaskManager)
            field->mTaskManager->addTask(
                new Param2Task<Cell*, bool, &GameTasks::setReserveCell>(kReleaseDelay, 0, fieldCell, false));
    // With no records left, every further batch would call release() again and queue the tasks
    // anew; switching the trigger off stops that.
    goal_trigger::switchOff(mTrigger);
}

// With 4 chips locked at load and 1 record left, this gives 1 - 1/4 = 0.75. A chip that has lost
// only some of its layers still counts as fully locked.
float LockedRopeGameElement::getProgress()
{
    // Nothing locked is no goal.
    if (mLockedCount == 0)
        return 1.0f;
    return static_cast<float>(1.0 - static_cast<double>(mLockedChips.size()) / mLockedCount);
}

void LockedRopeGameElement::update(float dt)
{
    // A scene that is not owned is left to its owner, so it is not advanced a second time here.
    if (mSceneOwned && mScene)
        mScene->update(dt);
}

void LockedRopeGameElement::drawTopLayers() { goal_scene::drawOwnedTop(mScene, mSceneOwned); }

void LockedRopeGameElement::drawBottomLayers() { goal_scene::drawOwnedBottom(mScene, mSceneOwned); }

void LockedRopeGameElement::drawMiddleLayers() { goal_scene::drawOwnedMiddle(mScene, mSceneOwned); }

// Writes the base state, the trigger and then the records; load reads them in the same order. The
// returned value is that of the last write.
int LockedRopeGameElement::save(SaveGameOutputSerializer& out)
{
    int result = IGameElement::save(out);
    if (mTrigger)
        out.saveObject("mTrigger", *mTrigger);
    std::vector<LockedChipDef> defs;
    for (const LockedChip& locked : mLockedChips)
    {
        LockedChipDef def;
        def.mPosition = locked.chip ? locked.chip->mPosition : VX::Vector2<float>{0.0f, 0.0f};
        def.behaviors.assign(locked.behaviors.begin(), locked.behaviors.end());
        defs.push_back(std::move(def));
    }
    result = out.saveVector("lockedChipDef", defs);
    return result;
}

// Replaces the records made by loadParameters with the saved ones, so chips freed before the save
// do not come back as locked. mLockedCount stays as it was, and a saved record whose chip cannot
// be found therefore counts as freed in the progress.
int LockedRopeGameElement::load(SaveGameInputSerializer& in)
{
    int result = IGameElement::load(in);
    if (mTrigger)
        in.loadObject("mTrigger", *mTrigger);
    std::vector<LockedChipDef> defs;
    in.loadVector("lockedChipDef", defs);
    mLockedChips.clear();
    GameFieldProperties* cells = zone_cells::workingCells(owner);
    for (const LockedChipDef& def : defs)
    {
        // The casts drop the fraction: position 3.5, 7.5 finds cell 3, 7. They also turn -0.4 into
        // 0, so the test below checks the sign on the uncast values.
        const Cell* cell = cells ? cells->getCell(static_cast<int>(def.mPosition.x), static_cast<int>(def.mPosition.y)) : nullptr;
        // Outside the grid, or a cell without its chip: nothing there can be freed again.
        if (!cell || !cell->chip || def.mPosition.x < 0.0f || def.mPosition.y < 0.0f)
            continue;
        mLockedChips.push_back({cell->chip, std::vector<std::int32_t>(def.behaviors.begin(), def.behaviors.end())});
    }
    return result;
}
