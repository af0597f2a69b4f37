#pragma once
// The trigger chores the goal elements share: a trigger over the whole field that reports destroyed
// chips, the chip counter of a goal read from its level parameters, switching a trigger on and off
// together with its flag, and handing a trigger back.
// Ownership: a trigger registered with the manager's TriggerManager belongs to it; without a
// manager the element owns it and release() deletes it.
// Thread: built while the level loads; the rest on the main thread.
#include "game/game_elements/core/game_trigger.h"

#include <string>

namespace pugi {
class xml_node;
}
class ChipCounterTrigger;
class GameElementsManager;

namespace goal_trigger {

// A trigger over every cell of the field calling `onDestroyed` with the destroyed chips,
// registered with the manager's triggers; null without a manager.
GameTrigger* watchDestroyedChips(GameElementsManager* manager, GameTrigger::ListCallback onDestroyed);
// A chip counter over the zone "ActiveArea" (missing or empty: the whole field) counting through
// the "Segments" of "ChipTypes"; without them one WARNING names the key (the element's scope names
// level and element; `typeName` and `name` are kept for the callers).
// Not registered: the caller registers it once it has set it up.
ChipCounterTrigger* makeChipCounter(GameElementsManager* manager, const pugi::xml_node& node,
                                    const char* typeName, const std::string& name);
// Registers the trigger with the manager's triggers; without a manager the caller keeps it.
void enlist(GameElementsManager* manager, GameTrigger* trigger);
// Run the trigger's activate (deactivate) and set (clear) its flag, once; null is ignored.
void switchOn(GameTrigger* trigger);
void switchOff(GameTrigger* trigger);
// A chip counter's count over its segments' total: 0 without a counter or without segments, 1 when
// the segments ask for no chips (no goal), never NaN.
float countedShare(const ChipCounterTrigger* counter);
// The regress of a counting goal: every `delay` seconds `value`'s size in chips is taken back off
// the count; `timer` holds the time since the last step. A value of 0 never takes anything.
void regress(ChipCounterTrigger* counter, float& timer, float delay, int value, float dt);
// Takes the trigger out of the manager's triggers (which deletes it), or deletes it without one.
void release(GameElementsManager* manager, GameTrigger* trigger);

} // namespace goal_trigger
