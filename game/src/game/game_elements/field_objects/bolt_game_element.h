#pragma once
// Bolts ("BoltGameElement"): each zone cell is the head of a bolt whose line runs from one step
// beyond the head, along ("stepX", "stepY"), to the field's edge; the line's cells are closed to
// chips from the level's start. A batch of destroyed chips with one resting exactly at a head's
// centre (of "chipGroup", or any with 0) is one hit, however many heads it touches: every head
// moves one step and the cell it reaches opens. The progress is the share of "hintCount" hits
// made, shown by a progress scene.
//
// Level parameters: zone: the first "Zone" child (the heads); "sceneName" (scene reference),
// "markerName", "stepX", "stepY", "hintCount", "chipGroup".
// Saves "mActive", "mTrigger", "mBoltScene", "mZonesList" (the heads), "mHitCount"; the closed and
// opened cells are the field's own save.
// No step (both 0) closes nothing; no hits needed ("hintCount" 0 or less) is no goal: progress 1.0.
// Ownership: owns its display (and a loaded scene); the trigger belongs to the trigger manager
// (handed back when the element goes).
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/core/game_element.h"
#include "game/game_elements/field_objects/zone_cells.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Chip;
class GameFieldProperties;
class GameTrigger;
class ProgressiveScene;

class BoltGameElement : public IGameElement
{
public:
    BoltGameElement(GameElementsManager* manager, ElementHost* owner);
    ~BoltGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    // Resets the hits and closes every bolt's line.
    void activate() override;
    void deactivate() override;
    void update(float dt) override;
    // A loaded scene, whole; a "@back" node is drawn by the mode.
    void drawBottomLayers() override;
    float getProgress() override;
    std::string getTypeName() const override { return "BoltGameElement"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    GameTrigger* mTrigger = nullptr;
    AE::ISceneNode* mScene = nullptr;
    std::unique_ptr<ProgressiveScene> mBoltScene;
    std::string mMarkerName;
    std::vector<ZoneCell> mZonesList;
    std::int32_t mStepX = 0;
    std::int32_t mStepY = 0;
    std::int32_t mHitCount = 0;
    std::int32_t mHintCount = 0;
    std::int32_t mChipGroup = 0;

private:
    void onChipsDestroyed(std::vector<Chip*>* chips);
    // Every line's cells from one step beyond its head to the edge, rows 1..height.
    // The cells of the bolts' lines on the grid: from one step past each head to the field's edge.
    std::vector<VX::Vector2<int>> lineCells(const GameFieldProperties* grid) const;
    void closeLines(GameFieldProperties* grid) const;
};
