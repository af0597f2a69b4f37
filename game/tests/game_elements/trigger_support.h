#pragma once
// Trigger tests: a field of a given size for the trigger grid, chips placed in cells, and
// triggers that record what their handlers were given.
#include "game/game_field/behavior.h"
#include "game/game_field/chip.h"
#include "game/game_elements/core/trigger_manager.h"
#include "game/game_field/game_field.h"
#include "game_field/field_fixture.h"

#include "core_capture.h"

#include <memory>
#include <string>
#include <vector>

namespace trigger_test {

// A trigger grid over a field of width x height board rows (plus the spawn row).
struct Grid {
    Grid(int width, int height)
    {
        data.start();
        field = std::make_unique<GameField>(nullptr, nullptr);
        field->gridWidth = static_cast<std::uint8_t>(width);
        field->gridHeight = static_cast<std::uint8_t>(height);
        triggers.setField(field.get());
        triggers.init();
    }
    ~Grid() { triggers.clear(); }

    VX::test::ScopedLogCapture log;
    fieldtest::FieldData data;
    std::unique_ptr<GameField> field;
    TriggerManager triggers;
};

// A chip of colour `group` standing in cell (x, y), its last move begun in cell `from`.
inline std::unique_ptr<Chip> chipAt(int x, int y, std::uint8_t group = 1, VX::Vector2<int> from = {-1, -1})
{
    auto chip = std::make_unique<Chip>();
    chip->mGroup = group;
    chip->mPosition = {x + 0.5f, y + 0.5f};
    chip->mStartingMovingPoint = {from.x + 0.5f, from.y + 0.5f};
    return chip;
}

// Gives the chip a layer of the kind's type ("Cristal"); `lost`: as if that layer was just destroyed.
inline void addLayer(Chip& chip, const std::string& type, bool lost)
{
    const std::int32_t id = Behavior::typeFromName(type);
    if (lost) {
        chip.mBehaviors.mDestroyedTypes.push_back(id);
        return;
    }
    auto* layer = new Behavior();
    layer->mTypeId = id;
    chip.mBehaviors.add(layer);
}

} // namespace trigger_test
