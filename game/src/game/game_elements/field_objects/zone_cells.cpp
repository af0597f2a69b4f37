/*
 * Keeps the records of covered cells in the save and gives field objects shared helpers for
 * triggers, chip positions and grids. The helpers hold no state: each works on the owner, grid or
 * list passed in, and most accept a null owner or grid. While a level loads, closing cells runs
 * from closeLevelCells through emptyLevelCells to takeOutLevelChip, then to setClosed. What
 * happens to a chip on the way depends on whether the grid is still the level's own or already the
 * working one.
 */
#include "game/game_elements/field_objects/zone_cells.h"

#include "animationeditor/scene_node.h"
#include "game/game_elements/core/element_host.h"
#include "game/game_elements/core/element_parameters.h"
#include "game/game_elements/core/game_element.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_field/chip.h"
#include "game/game_field/chip_manager.h"
#include "game/game_field/field_numbers.h"
#include "game/game_field/game_field.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include <algorithm>
#include <string>

int ZoneCell::save(SaveGameOutputSerializer& out)
{
    out.saveVector2Int("mCell", mCell);
    // The returned result is that of the flag alone; the one for the cell is dropped, and load
    // does the same.
    return out.saveBool("mDestroy", mDestroy);
}

int ZoneCell::load(SaveGameInputSerializer& in)
{
    in.loadVector2Int("mCell", mCell);
    return in.loadBool("mDestroy", mDestroy);
}

// Defaulted here, where the scene node's type is complete: the unique_ptr member needs that to
// delete its node, and the header only declares the type.
SceneZoneCell::SceneZoneCell() = default;
SceneZoneCell::~SceneZoneCell() = default;
SceneZoneCell::SceneZoneCell(SceneZoneCell&&) noexcept = default;
SceneZoneCell& SceneZoneCell::operator=(SceneZoneCell&&) noexcept = default;

void SceneZoneCell::showDestroyed()
{
    if (mNode)
        mNode->setTime(10.0f, true);
}

namespace zone_cells {

// The trigger is a bare allocation that the caller has to register or delete.
GameTrigger* zoneTrigger(GameElementsManager* manager, const pugi::xml_node& node, GameTrigger::ListCallback onDestroyed)
{
    if (!manager)
        return nullptr;
    auto* trigger = new GameTrigger(manager->getTriggerManager());
    trigger->setCallback(GameTrigger::Destroyed, std::move(onDestroyed));
    // With no "Zone" child pugixml hands over an empty node, so the zone is still loaded, from
    // nothing.
    trigger->mZone.loadFromXml(node.child("Zone"));
    return trigger;
}

// A chip resting at 3.5 gives 3.0 and so cell 3; one falling through 4.4 gives 3.9 and still
// counts in cell 3.
VX::Vector2<int> chipCell(const Chip& chip)
{
    return {FieldNumbers::cellOf(chip.mPosition.x - 0.5f), FieldNumbers::cellOf(chip.mPosition.y - 0.5f)};
}

bool restsAt(const Chip& chip, const VX::Vector2<int>& cell)
{
    // Exact comparison works because n + 0.5 has an exact float form at board sizes: 3.5 matches
    // cell 3, 3.51 matches none.
    return chip.mPosition.x - 0.5f == static_cast<float>(cell.x) && chip.mPosition.y - 0.5f == static_cast<float>(cell.y);
}

GameFieldProperties* levelCells(const ElementHost* owner)
{
    const GameField* field = owner ? owner->mGameField : nullptr;
    if (!field)
        return nullptr;
    // The result may be the working grid itself, a case takeOutLevelChip checks for.
    return field->levelGrid() ? field->levelGrid() : field->workingGrid();
}

GameFieldProperties* workingCells(const ElementHost* owner)
{
    const GameField* field = owner ? owner->mGameField : nullptr;
    return field ? field->workingGrid() : nullptr;
}

AE::ISceneNode* markerHolder(AE::ISceneNode* scene, bool owned)
{
    // A loaded scene without children falls back to its root.
    if (!scene || !owned || scene->getChildren().empty())
        return scene;
    return scene->getChildren().front();
}

int loadCellsWithin(SaveGameInputSerializer& in, const char* name, std::vector<VX::Vector2<int>>& cells,
                    const std::vector<VX::Vector2<int>>& allowed)
{
    // Loading into a copy leaves `cells` untouched until the filter is done, so the same vector
    // may be passed as `allowed`. With (1, 1) and (2, 1) allowed, a saved (2, 1), (9, 9) leaves
    // (2, 1). An empty `allowed` empties the list.
    std::vector<VX::Vector2<int>> loaded = cells;
    const int result = IGameElement::loadCells(in, name, loaded);
    std::erase_if(loaded, [&allowed](const VX::Vector2<int>& cell) {
        return std::find(allowed.begin(), allowed.end(), cell) == allowed.end();
    });
    cells = std::move(loaded);
    return result;
}

void takeOutLevelChip(const ElementHost* owner, GameFieldProperties* grid, const VX::Vector2<int>& at)
{
    GameField* field = owner ? owner->mGameField : nullptr;
    Cell* cell = grid ? grid->getCell(at.x, at.y) : nullptr;
    if (!field || !cell || !cell->chip || grid == field->workingGrid())
        return;
    Chip* chip = cell->chip;
    // The order matters: the cell lets go of the chip first, the prototype count is lowered while
    // the chip still exists, and the erase below then destroys it, as mChips owns it.
    cell->chip = nullptr;
    if (ChipManager* chips = field->chipManager())
        chips->decPrototypeCount(chips->findPrototypeOfChip(chip), chip);
    std::erase_if(grid->mChips, [chip](const std::unique_ptr<Chip>& held) { return held.get() == chip; });
}

void setClosed(GameFieldProperties* grid, const VX::Vector2<int>& cell, bool closed)
{
    // The row test is > and not >= because rows start at 1 on the board: with a height of 8, rows
    // 0 to 8 pass and 9 is refused.
    if (!grid || cell.x < 0 || cell.x >= grid->mGridWidth || cell.y < 0 || cell.y > grid->mGridHeight)
        return;
    if (Cell* found = grid->getCell(cell.x, cell.y))
        found->empty = closed;
}

// `placed` counts the cells found with a chip, `left` those that still have one afterwards, as on
// the working grid. Two chips on the level grid give 2 and 0, so the warning says they were taken
// out. A cell listed twice counts once if its chip went the first time.
void emptyLevelCells(const ElementHost* owner, GameFieldProperties* grid, const std::vector<VX::Vector2<int>>& cells,
                     const char* key)
{
    int placed = 0;
    int left = 0;
    for (const VX::Vector2<int>& at : cells)
    {
        const bool inside = grid && at.x >= 0 && at.x < grid->mGridWidth && at.y >= 0 && at.y <= grid->mGridHeight;
        if (Cell* cell = inside ? grid->getCell(at.x, at.y) : nullptr; cell && cell->chip)
        {
            ++placed;
            takeOutLevelChip(owner, grid, at);
            left += cell->chip ? 1 : 0;
        }
    }
    if (placed > 0)
        ElementParameters::warn(key, "closes " + std::to_string(placed) + " cell(s) the level places chips in; " +
                                         (left > 0 ? "leave them empty in the level" : "the chips are taken out"));
}

void closeLevelCells(const ElementHost* owner, GameFieldProperties* grid, const std::vector<VX::Vector2<int>>& cells,
                     const char* key)
{
    // Cells are closed even where a chip stayed in place.
    emptyLevelCells(owner, grid, cells, key);
    for (const VX::Vector2<int>& at : cells)
        setClosed(grid, at, true);
}

} // namespace zone_cells
