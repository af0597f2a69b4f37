#pragma once
// Walked paths across the field ("PathTwoGameElement"). A path starts when a chip is destroyed on
// its begin cell; from then on, once per player move, its front jumps to every destroyed cell that
// chains to the old front through other destroyed cells (the old front is left behind); destroyed
// "BonusMark" chips move it 0.2 s later. The path is complete when its front touches its end cell.
// One path is walked at a time. The current and previous fronts glow (the cell-sized layers of
// FogLayers, fading toward dry sides). Progress: the share of completed paths (none: no goal).
//
// Level parameters: "configName" (paths file, package "default": "Targets" with one element per
// path holding "begin"@x@y and "end"@x@y), "LayersCount", "Textures" (the glow layers).
// Saves, in order: "mActive", "mTrigger", "mPathList" (each path's "mLastCells", "mCompleted",
// "mStarted", then "mPrevCells", the previous front; an older save has none), "mPlayerActions",
// "activePath" (index, -1 for none), "mCheckBonusChips", "mCheckBonusTime", "mTime". Pending bonus
// cells are not saved.
// After a load the move gate takes the current move count, so that the next move advances.
// Ownership: owns the paths and the glow layers; the trigger belongs to the trigger manager.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "core/vector2.h"
#include "game/game_elements/core/element_moves.h"
#include "game/game_elements/core/game_element.h"
#include "game/game_elements/field_objects/fog_layers.h"

#include <cstdint>
#include <limits>
#include <vector>

class Chip;
class GameTrigger;

class PathTwoGameElement : public IGameElement
{
public:
    using Cells = std::vector<VX::Vector2<int>>;
    struct Path
    {
        int save(SaveGameOutputSerializer& out);
        int load(SaveGameInputSerializer& in);

        VX::Vector2<int> mBegin{0, 0};
        VX::Vector2<int> mEnd{0, 0};
        Cells mLastCells; // the front
        Cells mPrevCells; // the front before the last advance
        bool mCompleted = false;
        bool mStarted = false;
    };

    PathTwoGameElement(GameElementsManager* manager, ElementHost* owner);
    ~PathTwoGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void restoreAfterLoad() override;
    void update(float dt) override;
    void drawMiddleLayers() override;
    float getProgress() override;
    std::string getTypeName() const override { return "PathTwoGameElement"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    void onChipsDestroyed(std::vector<Chip*>* chips);
    // Moves the active path's front over the destroyed cells that chain to it.
    void advancePath(const Cells& destroyed);
    // The sides of a front cell toward which the glow fades, as unit steps.
    Cells drySides(VX::Vector2<int> cell) const;

    GameTrigger* mTrigger = nullptr;
    std::vector<Path> mPathList;
    // No move count is this large: the first batch after the start advances.
    MoveGate mPlayerActions{std::numeric_limits<std::uint32_t>::max()};
    Path* activePath = nullptr;
    Cells mBonusChipList; // cells of the destroyed "BonusMark" chips awaiting the delayed advance
    bool mCheckBonusChips = false;
    float mCheckBonusTime = 0.0f;
    FogLayers mGlow;
    float mTime = 0.0f;

private:
    void loadConfig(const std::string& name);
};
