#pragma once
// Chips reported destroyed at exact positions without a field under them: resting at a cell's
// centre, or between two cells as a falling chip is, or where a chip fell in since the last one
// went. The trigger manager files them by their cell, as the field's destroyChip would.
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_elements/core/trigger_manager.h"
#include "game/game_field/behavior.h"
#include "game/game_field/chip.h"

#include <memory>
#include <string>
#include <vector>

namespace element_test {

class LooseChips
{
public:
    // A chip at (x, y) in cell units (a cell's centre is n + 0.5) of colour `group`, as if it had
    // just lost a layer of each of `lost`.
    Chip* at(float x, float y, std::uint8_t group = 1, const std::vector<std::string>& lost = {})
    {
        auto& chip = mChips.emplace_back(std::make_unique<Chip>());
        chip->mPosition = {x, y};
        chip->mGroup = group;
        for (const std::string& type : lost)
            chip->mBehaviors.mDestroyedTypes.push_back(Behavior::typeFromName(type));
        return chip.get();
    }
    // One frame's batch: the chips filed with the triggers of their cells, then handed on.
    static void destroyed(GameElementsManager& elements, const std::vector<Chip*>& chips)
    {
        for (Chip* chip : chips)
            elements.getTriggerManager()->chipDestroyed(chip);
        elements.update(0.0f);
    }

private:
    std::vector<std::unique_ptr<Chip>> mChips;
};

} // namespace element_test
