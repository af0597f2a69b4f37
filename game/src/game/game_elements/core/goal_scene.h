#pragma once
// Small scene chores shared by the goal displays: their nodes follow the field's alpha, a warning
// node is either shown playing its marker or hidden and stopped, and comets set off from a chip's
// place on the screen.
// Thread: main thread.
#include "core/vector2.h"

namespace AE {
class ISceneNode;
}
class ElementHost;
class Chip;
class ProgressiveScene;

namespace goal_scene {

// The node's own colour keeps red, green and blue and takes `alpha` (0..1); null is ignored.
void setAlpha(AE::ISceneNode* node, float alpha);
// Enables the node and plays its marker "warning" from the start.
void showWarning(AE::ISceneNode* warning);
// Disables the node (and its descendants with `withChildren`) and stops it recursively.
void hideWarning(AE::ISceneNode* warning, bool withChildren);

// Draws a scene over depths [from, to) when the element owns it (a display's scene when the display
// does); a node of the mode's back scene is drawn by its owner. Null is ignored.
void drawOwnedRange(AE::ISceneNode* scene, bool owned, float from, float to);
void drawOwnedRange(const ProgressiveScene* display, float from, float to);
// The three layers split at depths 0 and 1: top [1, max), middle [0, 1), bottom [lowest, 0).
void drawOwnedTop(AE::ISceneNode* scene, bool owned);
void drawOwnedMiddle(AE::ISceneNode* scene, bool owned);
void drawOwnedBottom(AE::ISceneNode* scene, bool owned);
void drawOwnedTop(const ProgressiveScene* display);
void drawOwnedMiddle(const ProgressiveScene* display);
void drawOwnedBottom(const ProgressiveScene* display);
// The two layers split at depth 0: over the field [0, 1e6), under it [-1e6, 0).
void drawOwnedOver(AE::ISceneNode* scene, bool owned);
void drawOwnedUnder(AE::ISceneNode* scene, bool owned);
void drawOwnedOver(const ProgressiveScene* display);
void drawOwnedUnder(const ProgressiveScene* display);
// A frame of the display: an owned scene is updated with dt, then the display.
void advanceDisplay(ProgressiveScene& display, float dt);

// The chip's place on the screen in the owner's working grid (cell size x place + grid offset);
// (0, 0) without a field.
VX::Vector2<float> chipScreenPosition(const ElementHost* owner, const Chip& chip);

} // namespace goal_scene
