#pragma once
// A set of cells as a level goal ("DestroyableZone"): each cell is a zone destroyed by a chip
// destroyed in it (with "bonusOnly", only by a chip that lost a bonus mark). The progress is the
// share of destroyed zones; once every zone is down, each later batch on the zone asks the finish
// marker to play again when it is not playing (never rewound).
//
// Level parameters: zone: the first "Zone" child, whatever its name; "sceneName" (scene reference),
// "finishMarkerName", "bonusOnly" (greater than 0: bonus-marked chips only).
// Saves "mActive", "mTrigger", "mZonesList", "mOnlyBonus". A load of a finished set empties the
// finish marker's name and switches the trigger off, so the finish never plays again.
// No zone cells is no goal: progress 1.0.
// Ownership: the trigger belongs to the trigger manager (handed back when the element goes); a
// "@back" scene to the mode, which updates and draws it; a scene resource is the element's,
// updated, drawn by depth and deleted by it.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/core/game_element.h"
#include "game/game_elements/field_objects/zone_cells.h"

#include <memory>
#include <string>
#include <vector>

class Chip;
class GameTrigger;

class DestroyableZone : public IGameElement
{
public:
    DestroyableZone(GameElementsManager* manager, ElementHost* owner);
    ~DestroyableZone() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void update(float dt) override;
    void drawTopLayers() override;
    void drawMiddleLayers() override;
    void drawBottomLayers() override;
    float getProgress() override;
    std::string getTypeName() const override { return "DestroyableZone"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    GameTrigger* mTrigger = nullptr;
    AE::ISceneNode* mScene = nullptr;
    bool mOwnScene = false;
    std::string mFinishMarkerName;
    std::vector<ZoneCell> mZonesList;
    bool mOnlyBonus = false;

private:
    void onChipsDestroyed(std::vector<Chip*>* chips);
    bool allDestroyed() const;
};
