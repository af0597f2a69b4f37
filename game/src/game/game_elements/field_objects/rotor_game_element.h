#pragma once
// The rotor ("RotorGameElement"): a wheel in the middle of a 9 x 9 field whose cells are holes,
// carrying four clusters, one per quadrant of the field. Once per move it looks at the chip the
// player moved: when the cluster in that chip's quadrant collects the chip's colour and is not
// full, three comets fly from the chip to the cluster, which counts one chip when the first
// arrives; a chip of another colour, or a quadrant without a cluster, turns the wheel a quarter
// clockwise (every cluster moves on one quadrant) and moves are then ignored for 1.3 s; a chip
// in the quadrant of a full cluster, in column 4 or in row 5 changes nothing. A cluster that
// fills plays its "destroy" marker and the scene's appear marker for its quadrant. The progress
// is 0.02 plus a quarter of the sum of the clusters' fill; a cluster that needs no chips is full.
//
// Level parameters: "Scene" (scene reference: "/rotation_node" with marker "rotate", whose first
// child holds "/cluster_1".."/cluster_4", each with marker "destroy" and a display node
// "/empty/progress" with marker "progress"; markers "item%i_appear_from_slot_%i"),
// "Cluster%iGroup" and "Chips%iCluster" (i = 1..4), zone "Zone" (the wheel's cells, emptied
// and closed at loading). A colour id below 1 is logged and collects nothing.
// Saves "mActive", "mPlayerActionsCount", "mTrigger", "mClusters" (size 4: "mTriggerClusterId",
// "mChipsGroup", "mCurrentCollectedChipsCount", "mTargetChipsCount", "mProgress"), then
// "mScenePlay" (an owned scene's play state, the wheel's angles with it), "mTimeSinceRotation" and
// "mCometsInFlight" (a chip whose comets are on their way counts as they land; an older save counted
// it); after a load the move count seen is the field's current one and the wheel shows the saved
// quadrants (an older save: at rest, no pause).
// Ownership: owns a loaded scene, the displays and the comets; the trigger belongs to the trigger
// manager. Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/core/comet_pool.h"
#include "game/game_elements/core/element_moves.h"
#include "game/game_elements/core/game_element.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace AE {
class Marker;
}
class Chip;
class GameTrigger;
class ProgressiveScene;

class RotorGameElement : public IGameElement
{
public:
    static constexpr float kTurnPause = 1.3f;
    static constexpr int kCometsPerChip = 3;

    struct RotorCluster
    {
        RotorCluster();
        ~RotorCluster();
        int save(SaveGameOutputSerializer& out);
        int load(SaveGameInputSerializer& in);
        bool full() const { return mCurrentCollectedChipsCount >= mTargetChipsCount; }

        std::uint32_t mTriggerClusterId = 0;
        std::uint32_t mChipsGroup = 0;
        std::uint32_t mCurrentCollectedChipsCount = 0;
        std::uint32_t mTargetChipsCount = 0;
        AE::ISceneNode* node = nullptr; // also where its comets land
        std::unique_ptr<ProgressiveScene> mProgress;
        AE::Marker* destroyMarker = nullptr;
        std::array<AE::Marker*, 4> appearMarkers{};
    };

    RotorGameElement(GameElementsManager* manager, ElementHost* owner);
    ~RotorGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void restoreAfterLoad() override;
    void update(float dt) override;
    void drawBottomLayers() override;
    void drawMiddleLayers() override;
    void drawTopLayers() override;
    float getProgress() override;
    std::string getTypeName() const override { return "RotorGameElement"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    // The quadrant of a cell (column, grid row): 0 top left, 1 top right, 2 bottom right, 3 bottom
    // left; -1 for column 4 and row 5.
    static int quadrantOf(int column, int row);
    void rotate();

    MoveGate mPlayerActionsCount;
    GameTrigger* mTrigger = nullptr;
    AE::ISceneNode* mScene = nullptr;
    bool mSceneOwned = false;
    AE::ISceneNode* mRotationNode = nullptr;
    AE::ISceneNode* mContentNode = nullptr;
    float mTimeSinceRotation = 0.0f;
    std::array<RotorCluster, 4> mClusters;
    std::unique_ptr<CometPool> mComets;

private:
    void onChipsDestroyed(std::vector<Chip*>* chips);
    void launchComets(int cluster, const Chip& chip);
    void countArrival(float cluster);
    // The wheel's angle from the clusters' quadrants (a load restores them without the turns).
    void showQuadrants();
};
