#pragma once
// The cells a field object covers, one record per cell: the cell (column, field row; row 1 is the
// first row of the board) and whether play has destroyed it. The zones, bolts and covers keep them
// in a vector saved as NAME@size with one "NAME_i" holding "mCell" (v0, v1) and "mDestroy"; a record
// with a scene of its own (a block drawn over its cell) owns that scene, which is not saved.
// Thread: built while the level loads; the rest on the main thread.
#include "core/vector2.h"
#include "game/game_elements/core/game_trigger.h"

#include <memory>
#include <vector>

namespace AE {
class ISceneNode;
}
namespace pugi {
class xml_node;
}
class Chip;
class ElementHost;
class GameElementsManager;
class GameFieldProperties;
class SaveGameInputSerializer;
class SaveGameOutputSerializer;

struct ZoneCell
{
    int save(SaveGameOutputSerializer& out);
    int load(SaveGameInputSerializer& in);

    VX::Vector2<int> mCell{0, 0};
    bool mDestroy = false;
};

struct SceneZoneCell : ZoneCell
{
    SceneZoneCell();
    ~SceneZoneCell();
    SceneZoneCell(SceneZoneCell&&) noexcept;
    SceneZoneCell& operator=(SceneZoneCell&&) noexcept;

    // Its scene at 10 s, past every block animation: how a destroyed block looks. Null is skipped.
    void showDestroyed();

    std::unique_ptr<AE::ISceneNode> mNode;
};

namespace zone_cells {

// A trigger over the first "Zone" child of the element's block (whatever its name) calling
// `onDestroyed`; not registered, so that the caller may add cells first. Null without a manager.
GameTrigger* zoneTrigger(GameElementsManager* manager, const pugi::xml_node& node, GameTrigger::ListCallback onDestroyed);
// The share of destroyed records; no records is no goal (1.0).
template <class Zone> float destroyedShare(const std::vector<Zone>& zones)
{
    if (zones.empty())
        return 1.0f;
    std::size_t destroyed = 0;
    for (const Zone& zone : zones)
        destroyed += zone.mDestroy ? 1 : 0;
    return static_cast<float>(destroyed) / static_cast<float>(zones.size());
}

// The cell a destroyed chip counts in: its position less half a cell, truncated toward zero (a
// resting chip stands at n + 0.5, so that is its own cell).
VX::Vector2<int> chipCell(const Chip& chip);
// The chip rests exactly at the centre of the cell (a falling chip never does).
bool restsAt(const Chip& chip, const VX::Vector2<int>& cell);
// The grid the level file filled, or the working grid once play has taken it over; null without a
// field.
GameFieldProperties* levelCells(const ElementHost* owner);
// The grid play runs on; null without a field.
GameFieldProperties* workingCells(const ElementHost* owner);
// The node that carries a scene's markers: a loaded scene's root holds the file's top node as its
// first child, which carries them; a node of the mode's back scene carries its own.
AE::ISceneNode* markerHolder(AE::ISceneNode* scene, bool owned);
// The list NAME of cells (IGameElement::loadCells) into `cells`, keeping only those among
// `allowed`: a damaged save never adds a cell the level does not hold. A missing NAME keeps `cells`.
int loadCellsWithin(SaveGameInputSerializer& in, const char* name, std::vector<VX::Vector2<int>>& cells,
                    const std::vector<VX::Vector2<int>>& allowed);
// Takes the chip of the level file's cell out of the level grid while the level loads (no task
// queued from the loading thread); a grid play already runs on keeps its chips.
void takeOutLevelChip(const ElementHost* owner, GameFieldProperties* grid, const VX::Vector2<int>& cell);
// Closes (opens) the cell to chips by its empty flag: columns 0..width-1, rows 0..height; cells
// outside are left alone.
void setClosed(GameFieldProperties* grid, const VX::Vector2<int>& cell, bool closed);
// Takes out the chips the level file placed in cells a kind keeps chips out of (a grid play already
// runs on keeps them), with one WARNING for them all naming the level, the element and `key`.
void emptyLevelCells(const ElementHost* owner, GameFieldProperties* grid, const std::vector<VX::Vector2<int>>& cells,
                     const char* key);
// emptyLevelCells, and the cells closed to chips, while the level loads.
void closeLevelCells(const ElementHost* owner, GameFieldProperties* grid, const std::vector<VX::Vector2<int>>& cells,
                     const char* key);

} // namespace zone_cells
