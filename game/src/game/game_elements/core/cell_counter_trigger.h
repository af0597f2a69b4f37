#pragma once
// Shrinks its zone: each destroyed chip of a listed kind (matched through the layers it lost; an
// empty list matches every chip) removes its cell from the zone, every entry of it, playing the
// destroy marker once per entry; the trigger stays in the cell's cluster. Owners watch how many
// cells are left. Saves only "mActive".
#include "game/game_elements/core/counting_trigger.h"

#include <vector>

class CellCounterTrigger : public CountingTrigger
{
public:
    using CountingTrigger::CountingTrigger;

    // The kinds from the list "ChipTypes" (replacing them), "Scene", "OnDeadAnimation",
    // "OnDestroyAnimation".
    bool loadFromLua(LuaScript& script) override;
    void onChipsDestroyed(std::vector<Chip*>* chips) override;
    void removeChipCell(const Chip* chip);

    std::vector<BehaviorId> mKinds;
};
