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
// Saves "mActive", then "mChipCounterTrigger" (the counts, and so the layer), "mRegressTimer" and
// "mProgressiveScene" (the display easing to the count); a save without the first two starts
// counts, layer and timer again from the level file, one without the display shows the count.
// Ownership and the trigger's part as for every chip counting goal (chip_counting_element.h).
// Thread: loadParameters while the level loads; the rest on the main thread.
#include "game/game_elements/core/chip_counting_element.h"

class RisingFlurnGameElement : public ChipCountingElement
{
public:
    RisingFlurnGameElement(GameElementsManager* manager, ElementHost* owner);

    void loadParameters(const pugi::xml_node& node) override;
    void activate() override;
    void update(float dt) override;
    int save(SaveGameOutputSerializer& out) override;
    int load(SaveGameInputSerializer& in) override;
    void restoreAfterLoad() override;
    // The display over the field takes the field's alpha first.
    void drawTopLayers() override;
    std::string getTypeName() const override { return "RisingFlurnGameElement"; }

    float mRegressDelay = 0.0f;
    std::int32_t mRegressValue = 0;
    float mRegressTimer = 0.0f;
    float mFlurnLevel = 0.0f; // rows
    std::int32_t mFlurnHeight = 0;

private:
    // The layer's height from the progress, and its cells marked.
    void riseToProgress();
    void markCells();
};
