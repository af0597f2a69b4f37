#pragma once
// A layer of flurn rising from the bottom of the field ("RisingFlurnGameElement"): destroying chips
// of the goal kinds pushes it back. A ChipCounterTrigger counts the chips through its segments; the
// layer stands flurnHeight rows high at progress 0 and one row at progress 1; cells under it are
// locked, cells above it clickable (written every frame, whatever other elements set); an optional
// regress takes chips off the count at a fixed interval, so the flurn rises again.
//
// Level parameters: "ProgressiveScene" (scene reference), "ProgressiveSceneNodeMarker",
// "ProgressiveScenePosx"/"Posy", "RegressDelay", "RegressValue" (0: never), "flurnHeight", zone
// "ActiveArea" (missing or empty: the whole field), "ChipTypes" holding "Segments",
// "OnDestroyAnimationName", "OnCompleteAnimationName". An owned scene is placed relative to the
// top-left corner of the field's first row.
// Saves "mActive" alone: counts, layer and timer start again from the level file.
// Ownership: owns its display (and an owned scene); the trigger belongs to the trigger manager and
// borrows the scene for its markers.
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_field/game_elements/game_element.h"

#include <memory>

class ChipCounterTrigger;
class ProgressiveScene;

class RisingFlurnGameElement : public IGameElement
{
public:
    RisingFlurnGameElement(GameElementsManager* manager, BasicGameFieldExtension* owner);
    ~RisingFlurnGameElement() override;

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void deactivate() override;
    void update(float dt) override;
    float getProgress() override;
    void drawTopLayers() override;
    void drawBottomLayers() override;
    std::string getTypeName() const override { return "RisingFlurnGameElement"; }

    ChipCounterTrigger* mChipCounterTrigger = nullptr;
    std::unique_ptr<ProgressiveScene> mProgressiveScene;
    float mRegressDelay = 0.0f;
    std::int32_t mRegressValue = 0;
    float mRegressTimer = 0.0f;
    float mFlurnLevel = 0.0f; // rows
    std::int32_t mFlurnHeight = 0;

private:
    void markCells();
};
