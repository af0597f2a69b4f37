// Depth-sorted scene drawing.
#include "animationeditor/scene_drawing.h"

#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_scene_node.h"
#include "render/render_system.h"

#include <algorithm>
#include <vector>

namespace AE {

namespace {

// Starting capacity, not a limit: a larger scene makes the vector grow during collection.
constexpr std::size_t kDrawListReserve = 1024;

// Stable, so that equal depths keep their collection order on every platform and at every size.
void sortByDepth(std::vector<ISceneNode*>& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const ISceneNode* a, const ISceneNode* b) { return a->getPosZ() < b->getPosZ(); });
}

template <class Draw>
void drawSorted(ISceneNode* root, std::vector<ISceneNode*>& list, Draw&& draw)
{
    list.clear();
    list.reserve(kDrawListReserve);
    root->collectNodes(list);
    VX::RenderSystem* render = VX::RenderSystem::getSingletonPtr();
    const VX::RenderView saved = render ? render->mView : VX::RenderView();
    sortByDepth(list);
    // Walking the ascending list backwards also reverses ties: collected as A(1), B(5), C(5), the
    // nodes draw as C, B, A. Sorting in descending order instead would leave B before C and change
    // which one ends on top.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        draw(*it);
    if (render)
        render->setView(saved);
}

void drawNode(ISceneNode* node) { node->draw(); }

} // namespace

void drawScene(ISceneNode* root)
{
    if (!root)
        return;
    static std::vector<ISceneNode*> drawList;
    SpriteSceneNode::forgetStencilMask();
    drawSorted(root, drawList, drawNode);
}

void drawSceneRange(ISceneNode* root, float zMin, float zMax)
{
    if (!root)
        return;
    // A list of its own, so a range never touches drawScene's static list.
    std::vector<ISceneNode*> list;
    drawSorted(root, list, [&](ISceneNode* node) {
        // Half-open, so adjoining ranges share no node: with 0 to 10 and 10 to 20, a node at 10
        // draws in the second.
        if (zMin <= node->getPosZ() && node->getPosZ() < zMax)
            node->draw();
    });
}

} // namespace AE
