#pragma once
// Drawing a scene tree: every node of the tree (disabled ones too; each kind decides whether it
// draws) sorted by depth, drawn from the largest posZ (back) to the smallest (front). Nodes of equal
// depth keep their collection order, so a later sibling and a child draw before their earlier
// sibling and parent, which end on top. The render view before the call is set again afterwards.
// Threads: main thread; not re-entrant (the draw list is process-wide).
namespace AE {

class ISceneNode;

void drawScene(ISceneNode* root);
// Only the nodes with zMin <= posZ < zMax; other drawing may come between two ranges of one scene.
void drawSceneRange(ISceneNode* root, float zMin, float zMax);

} // namespace AE
