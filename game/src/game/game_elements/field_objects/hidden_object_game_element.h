#pragma once
// An object scene hidden under a zone of cells ("HiddenObject"): a cell is cleared by a chip of
// colour group 0..6 destroyed on it that lost a bonus mark, and from then on the object shows
// through that cell only; once every cell is cleared the whole object shows and its appearing node
// plays, once. The progress is the cleared share of the cells.
//
// Level parameters: zone "ObjectZone"; "ObjectSceneFile" (scene resource), "ObjectScenePosx",
// "ObjectScenePosy" (its place from the field's corner, one row down), "ObjectSceneAppearingNode"
// (a path from the scene's root; missing: the whole scene waits).
// Saves "mActive", "mTrigger", the cells still covered ("mCoveredCells"), "mAppeared" and
// "mAppearTime" (how far the appearing node has played), so a loaded level shows the same cleared
// cells, an object that appeared goes on from where it stood, and its trigger, switched on again
// after the load, hears chips.
// No cells is no goal: progress 1.0.
// Ownership: the trigger belongs to the trigger manager (handed back when the element goes); the
// object scene and the mask quad are the element's.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/core/game_element.h"
#include "game/game_elements/core/stencil_mask.h"

#include <memory>
#include <string>
#include <vector>

class CellCounterTrigger;

class HiddenObjectGameElement : public IGameElement
{
public:
    HiddenObjectGameElement(GameElementsManager* manager, ElementHost* owner);
    ~HiddenObjectGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void restoreAfterLoad() override;
    void update(float dt) override;
    void drawBottomLayers() override;
    void drawMiddleLayers() override;
    float getProgress() override;
    std::string getTypeName() const override { return "HiddenObjectGameElement"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    // Cells of the object no chip has cleared yet.
    const std::vector<VX::Vector2<int>>& coveredCells() const;

    int mInitialCellCount = 0;
    std::unique_ptr<AE::ISceneNode> mObjectScene;
    AE::ISceneNode* mAppearingNode = nullptr;
    CellCounterTrigger* mTrigger = nullptr;
    std::vector<VX::Vector2<int>> mFullZone; // every cell of the object, in zone order
    VX::Vector2<float> mObjectPosition{0.0f, 0.0f};
    bool mAppeared = false;

private:
    void drawMasked(float from, float to);

    MaskQuad mCover;
};
