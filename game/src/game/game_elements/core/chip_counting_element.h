#pragma once
// The base of the goals that count destroyed chips of their kinds through a ChipCounterTrigger and
// show the count on a progress display (the scene progressive chip counter, the animated chip
// counter, the rising flurn). The trigger is made from the level block's zone "ActiveArea" and the
// "Segments" of "ChipTypes", lent the display's scene for its "OnDestroyAnimationName" and
// "OnCompleteAnimationName" markers and registered; it is switched on and off with the element.
// The progress is the trigger's count over its segments' total; a display that owns its scene draws
// it at depths [0, 1e6) over the field and [-1e6, 0) under it.
// Ownership: owns the display (and an owned scene); the trigger belongs to the trigger manager and
// borrows the scene, which it forgets before the display goes.
// Thread: built while the level loads; the rest on the main thread.
#include "game/game_elements/core/game_element.h"

#include <memory>

class ChipCounterTrigger;
class ProgressiveScene;

class ChipCountingElement : public IGameElement
{
public:
    ~ChipCountingElement() override;

    void activate() override;
    void deactivate() override;
    float getProgress() override;
    void drawTopLayers() override;
    void drawBottomLayers() override;

    ChipCounterTrigger* mChipCounterTrigger = nullptr;
    std::unique_ptr<ProgressiveScene> mProgressiveScene;

protected:
    ChipCountingElement(GameElementsManager* manager, ElementHost* owner);

    // Makes, sets up and registers the trigger; `typeName` names the element in the warning about
    // missing segments; `scene` (or null) is the one its markers play in.
    void makeCounter(const pugi::xml_node& node, const char* typeName, AE::ISceneNode* scene);
};
