#pragma once
// A sliding-ring puzzle ("RotationGameElement"): items (scene nodes of several groups) stand on
// places, and up to three closed paths run through the places, some places shared. Each path
// belongs to a chip colour group: when the chip of the player's move has that group, every item on
// the path slides one place along it (0.5 s), the last one to the first place; a path whose first
// item is still sliding stays. The goal is reached when every path carries only items of its
// group or of group -1.
//
// Level parameter: "sceneName" (scene reference: "@back..." borrows a node of the mode's back
// scene, anything else is a scene resource the element owns). Configuration: the resource
// "rotation_game_config_xml": "Points"/"node" (@name of the item's node, @id of its place,
// @group), "Pathes"/"Path" (@group; at most three) with "point" children (@id, in order; an id no
// place has is skipped).
// Saves "mActive", then the items on the places: the item each place holds ("mItemAt", indices in
// the file's order), the place each item's slide left and how far it is ("mLeftPlaces",
// "mSlideTimes", -1 at rest). A save without them (or not of this file's places) starts from the
// file's places. After the load the trigger is switched on again (restoreAfterLoad).
// Ownership: owns the places, items, paths and an owned scene; a back-scene node is advanced and
// drawn by the mode; the trigger belongs to the trigger manager.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/arcade/puzzle_kit.h"
#include "game/game_elements/core/element_moves.h"
#include "game/game_elements/core/game_element.h"

#include <array>
#include <memory>
#include <vector>

class GameTrigger;

class RotationGameElement : public IGameElement
{
public:
    struct RotationItem
    {
        puzzle::PieceNode piece; // its node, where it is drawn and its slide
        int group = 0;
        int leftPlace = -1; // the place its last slide started from
    };
    struct RotationPoint
    {
        VX::Vector2<float> position;
        RotationItem* item = nullptr;
        int id = 0;
    };
    struct RotationPath
    {
        std::vector<RotationPoint*> places;
        int group = 0;
    };
    static constexpr std::size_t kPaths = 3;

    RotationGameElement(GameElementsManager* manager, ElementHost* owner);
    ~RotationGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void restoreAfterLoad() override;
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;
    void update(float dt) override;
    void drawBottomLayers() override;
    float getProgress() override;
    std::string getTypeName() const override { return "RotationGameElement"; }

    void onChipsDestroyed(std::vector<Chip*>* chips);
    void shiftPath(RotationPath& path);

    GameTrigger* mTrigger = nullptr;
    MoveGate mLastMove;
    std::array<std::unique_ptr<RotationPath>, kPaths> mPaths;
    std::vector<std::unique_ptr<RotationPoint>> mPoints;
    AE::ISceneNode* mScene = nullptr;
    bool mSceneOwned = false;

private:
    void loadConfig();
    int placeIndex(const RotationPoint* place) const;
    int itemIndex(const RotationItem* item) const;

    std::vector<std::unique_ptr<RotationItem>> mItems; // every item, whichever place holds it
};
