#pragma once
// Cells covered by cluster nodes, one per cell ("SpecClusterArcheologyGameElement"): a destroyed
// chip of the chosen behaviour uncovers its own cell, and bonus chips uncover the cells around
// them (a bomb the four beside it, a cross two in each direction); a chip counts for a behaviour
// it still has or has just lost; an uncovered cluster fades out
// over "HideClusterDuration" seconds. The progress is the uncovered share of the cells.
//
// Level parameters: zone "Zone"; "ClustersNode" (scene reference holding the nodes
// "cluster_<x>_<row>", row as stored: the level's y plus one), "Behavior" (a behaviour name; empty
// or unknown: type 0, the plain chips), "HideClusterDuration".
// Saves "mActive", "mTrigger", "mClustersZone" and "mHidningClusters" (each fading record's
// "mTime", then its "mClusterCell"). After a load the nodes of cells uncovered before the save are
// hidden again and those still fading fade on, so the field shows the same uncovered cells.
// No zone cells is no goal: progress 1.0.
// Ownership: the trigger belongs to the trigger manager (handed back when the element goes); a
// "@back" scene to the mode, which updates and draws it; a scene resource is the element's.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/core/game_element.h"
#include "game/game_elements/core/game_trigger.h"

#include <string>
#include <vector>

class Chip;

class SpecClusterArcheologyGameElement : public IGameElement
{
public:
    struct HidingCluster
    {
        int save(SaveGameOutputSerializer& out);
        int load(SaveGameInputSerializer& in);

        AE::ISceneNode* mNode = nullptr; // not saved: a load finds it by the cell
        float mTime = 0.0f;
        VX::Vector2<int> mCell{-1, -1}; // the cell uncovered
    };

    SpecClusterArcheologyGameElement(GameElementsManager* manager, ElementHost* owner);
    ~SpecClusterArcheologyGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void update(float dt) override;
    void drawTopLayers() override;
    void drawMiddleLayers() override;
    void drawBottomLayers() override;
    float getProgress() override;
    std::string getTypeName() const override { return "SpecClusterArcheologyGameElement"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    GameTrigger* mTrigger = nullptr;
    TriggerZone mClustersZone;
    unsigned mInitialClusterCount = 0;
    AE::ISceneNode* mScene = nullptr;
    bool mOwnScene = false;
    std::int32_t mBehaviorType = 0;
    std::vector<HidingCluster> mHidingClusters;
    float mHideDuration = 0.0f;

private:
    void onChipsDestroyed(std::vector<Chip*>* chips);
    void uncover(const VX::Vector2<int>& cell);
    AE::ISceneNode* clusterNode(const VX::Vector2<int>& cell) const;

    std::vector<VX::Vector2<int>> mZoneCells; // every cell of the zone, as loaded
};
