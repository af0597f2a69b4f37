// The base node's view of the drawing: sizes, bounds, hit tests and the camera of the tree.
#include "animationeditor/movie_camera.h"
#include "animationeditor/scene_node.h"
#include "render/render_system.h"

#include <algorithm>
#include <cmath>

namespace AE {

// The base node has no area of its own; the point goes to the children unchanged, and the first
// hit ends the search.
bool ISceneNode::hitTest(float x, float y)
{
    for (ISceneNode* child : mChildren)
        if (child->hitTest(x, y))
            return true;
    return false;
}

VX::Vector2<float> ISceneNode::getSize() const
{
    // A root has no size; any other node measures 64 units times its scale, so a scaleX of 2 gives
    // 128.
    return mParent ? VX::Vector2<float>(64.0f * mScaleX, 64.0f * mScaleY) : VX::Vector2<float>(0.0f, 0.0f);
}

// Grows the caller's box, so min and max must hold a starting box. The position is taken as the
// box's low corner, and rotation is not considered.
void ISceneNode::extendBounds(VX::Vector2<float>& min, VX::Vector2<float>& max) const
{
    const VX::Vector2<float> p = mWorldPosition;
    const VX::Vector2<float> far = p + getSize();
    min = VX::Vector2<float>(std::min(min.x, p.x), std::min(min.y, p.y));
    max = VX::Vector2<float>(std::max(max.x, far.x), std::max(max.y, far.y));
    for (const ISceneNode* child : mChildren)
        child->extendBounds(min, max);
}

VX::Vector2<float> ISceneNode::getBoundingSize() const
{
    VX::Vector2<float> min, max;
    extendBounds(min, max);
    return max - min;
}

MovieCamera* ISceneNode::getActiveCamera() const
{
    const ISceneNode* root = this;
    while (root->mParent)
        root = root->mParent;
    return root->mActiveCamera;
}

// Sets the flag on this node and its ancestors up to the root, where getCamerasEnabled reads it;
// siblings and children keep theirs.
void ISceneNode::setCamerasEnabled(bool enabled)
{
    if (mParent)
        mParent->setCamerasEnabled(enabled);
    mCamerasEnabled = enabled;
}

bool ISceneNode::getCamerasEnabled() const
{
    const ISceneNode* root = this;
    while (root->mParent)
        root = root->mParent;
    return root->mCamerasEnabled;
}

void ISceneNode::applyCameraView()
{
    // A child copies the root's camera into its own mActiveCamera. Without a camera, the render
    // view stays as it was.
    MovieCamera* camera = mParent ? mParent->getActiveCamera() : mActiveCamera;
    mActiveCamera = camera;
    if (!camera)
        return;
    VX::RenderView view;
    view.x = camera->getViewOffset().x;
    view.y = camera->getViewOffset().y;
    view.scaleX = camera->getViewScale().x;
    view.scaleY = camera->getViewScale().y;
    view.angle = camera->getViewRotation();
    // Depths within 1 of zero get no parallax, which also keeps a depth of 0 out of the division.
    // At depth -4 with a coefficient of 0.5, k is 2 and an offset of 100 becomes 50.
    if (std::fabs(mPosZ) >= 1.0f && camera->isParallaxEnabled()) {
        const float k = std::fabs(mPosZ) * camera->getParallaxCoef();
        view.x /= k;
        view.y /= k;
    }
    if (VX::RenderSystem* render = VX::RenderSystem::getSingletonPtr())
        render->setView(view);
}

} // namespace AE
