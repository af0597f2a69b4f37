#pragma once
// Small scene chores shared by the goal displays: their nodes follow the field's alpha, and a
// warning node is either shown playing its marker or hidden and stopped.
// Thread: main thread.
namespace AE {
class ISceneNode;
}

namespace goal_scene {

// The node's own colour keeps red, green and blue and takes `alpha` (0..1); null is ignored.
void setAlpha(AE::ISceneNode* node, float alpha);
// Enables the node and plays its marker "warning" from the start.
void showWarning(AE::ISceneNode* warning);
// Disables the node (and its descendants with `withChildren`) and stops it recursively.
void hideWarning(AE::ISceneNode* warning, bool withChildren);

} // namespace goal_scene
