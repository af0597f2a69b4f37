#pragma once
// Blocks that open beside matches ("DestroyableZoneTwo"): every zone cell holds a block with a scene
// of its own over a cell closed to chips; a chip destroyed in one of the four orthogonal neighbours
// (never in the cell itself or diagonally) destroys the block: its marker plays, the cell opens
// for chips and "block_destr_sound" plays once per batch. The progress is the share of destroyed
// blocks; an instance that is not a target reports 1.01 and never holds the level back. The finish
// marker plays once, the first time the progress passes 0.99.
//
// Level parameters: zone: the first "Zone" child; "zoneNodeName" (scene resource per block),
// "zoneMarkerName", "sceneName" (scene reference), "finishMarkerName", "isElementNotTarget"
// (exactly "1" or "true": not a target).
// Saves "mActive", "mTrigger", "mZonesList", "mIsTarget"; a destroyed block shows its scene at
// 10 s. A load of a finished set never plays the finish again. No blocks is no goal: progress 1.0.
// Ownership: owns the blocks' scenes and one user of the sound; the trigger belongs to the trigger
// manager (handed back when the element goes); "sceneName" as in DestroyableZone.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/core/element_sound.h"
#include "game/game_elements/core/game_element.h"
#include "game/game_elements/field_objects/zone_cells.h"

#include <string>
#include <vector>

class Chip;
class GameTrigger;

class DestroyableZoneTwo : public IGameElement
{
public:
    DestroyableZoneTwo(GameElementsManager* manager, ElementHost* owner);
    ~DestroyableZoneTwo() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void update(float dt) override;
    void drawTopLayers() override;
    void drawMiddleLayers() override;
    // The blocks, destroyed or not, then an owned scene's bottom layers.
    void drawBottomLayers() override;
    float getProgress() override;
    // Blocks that are only in the way are no goal.
    bool holdsGoal() const override { return mIsTarget; }
    std::string getTypeName() const override { return "DestroyableZoneTwo"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    GameTrigger* mTrigger = nullptr;
    AE::ISceneNode* mScene = nullptr;
    bool mOwnScene = false;
    std::string mFinishMarkerName;
    std::vector<SceneZoneCell> mZonesList;
    std::string mZoneNodeName;
    std::string mZoneMarkerName;
    bool mIsTarget = true;
    ElementSound mDestroySound;

private:
    void onChipsDestroyed(std::vector<Chip*>* chips);
};
