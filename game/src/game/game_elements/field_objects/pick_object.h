#pragma once
// A zone of cells to pick ("Pick Object"): any chip destroyed on a zone cell clears that cell and
// plays the scene's destroy marker; the progress is the cleared share of the cells.
//
// Level parameters: zone "PickZone"; "SceneFile" (scene resource, moved by "ScenePosx",
// "ScenePosy" from the field's corner, one row down), "DestroyAnim" and "DeadAnim" (markers of the
// scene's first child).
// Saves "mActive", "mTrigger" and the cells still to pick ("mLeftCells"), so a loaded level keeps
// what was picked and its trigger, switched on again after the load, hears chips.
// No cells is no goal: progress 1.0.
// Ownership: the trigger belongs to the trigger manager (handed back when the element goes) and
// owns the scene.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "core/vector2.h"
#include "game/game_elements/core/game_element.h"

#include <string>

class CellCounterTrigger;

class PickObject : public IGameElement
{
public:
    PickObject(GameElementsManager* manager, ElementHost* owner);
    ~PickObject() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void restoreAfterLoad() override;
    void update(float dt) override;
    void drawTopLayers() override;
    void drawBottomLayers() override;
    float getProgress() override;
    std::string getTypeName() const override { return "PickObject"; }
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;

    CellCounterTrigger* mTrigger = nullptr;
    int mInitialCellCount = 0;
    // The scene's place from the field's corner, one row down: the grid's offset is added each update.
    VX::Vector2<float> mScenePosition;
};
