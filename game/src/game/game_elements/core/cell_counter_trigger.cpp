/*
 * Matches destroyed chips against the kinds read from Lua and turns the position of each match
 * into a field cell, which is then taken out of the trigger's zone.
 */
#include "game/game_elements/core/cell_counter_trigger.h"

#include "core/lua_script.h"
#include "game/game_field/chip.h"
#include "game/game_field/field_numbers.h"

#include <algorithm>

bool CellCounterTrigger::loadFromLua(LuaScript& script)
{
    mKinds.clear();
    readKinds(script, "ChipTypes", mKinds);
    loadSceneFromLua(script, "Scene");
    script.getString("OnDeadAnimation", &mDeadAnimation);
    script.getString("OnDestroyAnimation", &mDestroyAnimation);
    return true;
}

void CellCounterTrigger::onChipsDestroyed(std::vector<Chip*>* chips)
{
    for (Chip* chip : *chips) {
        // A chip that matches two kinds calls removeChipCell twice; the second call finds no entry
        // left and plays no marker.
        for (const BehaviorId& kind : mKinds) {
            if (chipMatches(kind, chip, false))
                removeChipCell(chip);
        }
        if (mKinds.empty())
            removeChipCell(chip);
    }
}

void CellCounterTrigger::removeChipCell(const Chip* chip)
{
    const VX::Vector2<int> cell(FieldNumbers::cellOf(chip->mPosition.x), FieldNumbers::cellOf(chip->mPosition.y));
    auto& cells = mZone.mCells;
    // The search starts over after each erase, because erasing invalidates the iterator.
    for (auto it = std::find(cells.begin(), cells.end(), cell); it != cells.end();
         it = std::find(cells.begin(), cells.end(), cell)) {
        cells.erase(it);
        playMarker(mDestroyAnimation);
    }
}
