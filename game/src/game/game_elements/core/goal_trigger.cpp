/*
 * Builds the triggers behind goals, switches them, reads their progress and gives them back. A
 * trigger is created and set up first and enlisted last, which hands it to the TriggerManager.
 * Pass release the same manager that was used for building, because the manager argument alone
 * decides who deletes the trigger.
 */
#include "game/game_elements/core/goal_trigger.h"

#include "game/game_elements/core/chip_counter_trigger.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/game_element.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/core/trigger_manager.h"

#include <pugixml.hpp>

#include <cstdlib>

namespace goal_trigger {

GameTrigger* watchDestroyedChips(GameElementsManager* manager, GameTrigger::ListCallback onDestroyed)
{
    if (!manager)
        return nullptr;
    auto* trigger = new GameTrigger(manager->getTriggerManager());
    trigger->mZone.addAllFieldCells();
    trigger->setCallback(GameTrigger::Destroyed, std::move(onDestroyed));
    // Comes after the zone and callback are set, so the manager receives a trigger that already
    // knows its cells.
    enlist(manager, trigger);
    return trigger;
}

ChipCounterTrigger* makeChipCounter(GameElementsManager* manager, const pugi::xml_node& node,
                                    const char* /*typeName*/, const std::string& /*name*/)
{
    auto* counter = new ChipCounterTrigger(manager ? manager->getTriggerManager() : nullptr);
    if (const pugi::xml_node zone = IGameElement::findZone(node, "ActiveArea"))
        counter->mZone.loadFromXml(zone);
    // This also catches an ActiveArea whose cells were all left out for lying outside the field.
    if (counter->mZone.mCells.empty())
        counter->mZone.addAllFieldCells();
    if (const pugi::xml_node segments = IGameElement::findParameter(node, "ChipTypes").child("Segments"))
    {
        counter->loadSegmentsFromXml(segments);
        // An empty goal is no goal: the counter stands reached from the start, and says so.
        if (counter->mTargetCount <= 0)
            ElementParameters::warn("ChipTypes", "asks for 0 chips: the goal is reached at once");
    }
    else
        ElementParameters::warn("ChipTypes", "holds no Segments: nothing is counted");
    return counter;
}

void enlist(GameElementsManager* manager, GameTrigger* trigger)
{
    if (manager && trigger)
        manager->getTriggerManager()->addTrigger(trigger);
}

void switchOn(GameTrigger* trigger)
{
    if (!trigger || trigger->mActive)
        return;
    // The flag changes only after the call, so activate still finds mActive false, and deactivate
    // in switchOff still finds it true.
    trigger->activate();
    trigger->mActive = true;
}

void switchOff(GameTrigger* trigger)
{
    if (!trigger || !trigger->mActive)
        return;
    trigger->deactivate();
    trigger->mActive = false;
}

float countedShare(const ChipCounterTrigger* counter)
{
    if (!counter)
        return 0.0f;
    // Segments asking for no chips are no goal; no segments at all is a broken block (logged).
    if (counter->mTargetCount <= 0)
        return counter->mSegments.empty() ? 0.0f : 1.0f;
    // 3 chips of 12 give 0.25. The share is not capped here: a count of 15 would give 1.25.
    return static_cast<float>(counter->mTotalCount) / static_cast<float>(counter->mTargetCount);
}

void regress(ChipCounterTrigger* counter, float& timer, float delay, int value, float dt)
{
    // Leaves before the timer grows, so time spent with a value of 0 does not count towards the
    // delay.
    if (value == 0 || !counter)
        return;
    timer += dt;
    if (timer >= delay)
    {
        // One step at most per call, and the excess is lost: with a delay of 2 and a dt of 1.5 the
        // second call steps at 3 and restarts from 0.
        timer = 0.0f;
        // The sign of value does not matter: 3 and -3 both take 3 chips off.
        counter->addCount(-std::abs(value));
    }
}

void release(GameElementsManager* manager, GameTrigger* trigger)
{
    if (!trigger)
        return;
    if (manager)
        manager->getTriggerManager()->removeTrigger(trigger);
    else
        delete trigger;
}

} // namespace goal_trigger
