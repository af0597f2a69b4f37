/*
 * Turns field cells into screen points and finds the chip that stood at a saved position. Both
 * functions read the owner's working grid afresh on each call and return (0, 0) or null when there
 * is no owner, field or grid.
 */
#include "game/game_elements/arcade/field_cells.h"

#include "game/game_elements/core/element_host.h"
#include "game/game_field/chip.h"
#include "game/game_field/game_field.h"
#include "game/game_field/game_field_properties.h"

#include <cmath>

VX::Vector2<float> fieldCellPoint(const ElementHost* owner, const VX::Vector2<int>& cell)
{
    const GameField* field = owner ? owner->mGameField : nullptr;
    const GameFieldProperties* grid = field ? field->workingGrid() : nullptr;
    if (!grid)
        return {0.0f, 0.0f};
    // With cells 50 wide and a grid offset of 100, column 3 starts at 50 x 3 + 100 = 250.
    return {field->mCellWidth * static_cast<float>(cell.x) + static_cast<float>(grid->mGridOffsetX),
            field->mCellHeight * static_cast<float>(cell.y) + static_cast<float>(grid->mGridOffsetY)};
}

Chip* chipAtSavedPosition(const ElementHost* owner, VX::Vector2<float> position)
{
    const GameField* field = owner ? owner->mGameField : nullptr;
    const GameFieldProperties* grid = field ? field->workingGrid() : nullptr;
    if (!grid)
        return nullptr;
    constexpr float kSlack = 1e-3f;
    for (const auto& chip : grid->mChips)
        if (chip && !chip->mDestroyed && std::fabs(chip->mPosition.x - position.x) < kSlack &&
            std::fabs(chip->mPosition.y - position.y) < kSlack)
            return chip.get();
    return nullptr;
}
