// Scene node construction, copy and destruction, the tree and its lookups, enabling, colour and the
// node's markers.
#include "animationeditor/scene_node.h"

#include "animationeditor/marker.h"
#include "animationeditor/movie_camera.h"
#include "animationeditor/scene_loader.h"
#include "core/log_system.h"

#include <algorithm>
#include <deque>

namespace AE {

ISceneNode::ISceneNode() : mAnimation(std::make_unique<SceneNodeAnimation>(true))
{
    bindBaseParameters();
    recalcTransform();
}

ISceneNode::ISceneNode(const ISceneNode& source, ISceneNode* parent)
    : mFileName(source.mFileName),
      mName(source.mName),
      mTableName(source.mTableName),
      mPosZ(source.mPosZ),
      mPosX(source.mPosX),
      mPosY(source.mPosY),
      mWorldPosition(source.mWorldPosition),
      mRotation(source.mRotation),
      mPivot(source.mPivot),
      mScaleX(source.mScaleX),
      mScaleY(source.mScaleY),
      mColor(source.mColor),
      mWorldColor(source.mWorldColor),
      mEnabled(source.mEnabled),
      mAnimation(std::make_unique<SceneNodeAnimation>(*source.mAnimation)),
      mLooped(source.mLooped),
      mReverse(source.mReverse),
      mRangeLower(source.mRangeLower),
      mRangeUpper(source.mRangeUpper),
      mCamerasEnabled(source.mCamerasEnabled),
      mWorldMatrix(source.mWorldMatrix),
      mShear(source.mShear)
{
    mReservedFlags[3] = source.mReservedFlags[3];
    // The copied animation has to write into this node's members and not into the source's, so the
    // binding is done again for the copy.
    bindBaseParameters();
    recalcTransform();
    setParent(parent, true);
    // The result needs no storing: a cloned child attaches itself through setParent in its own
    // constructor. The virtual call keeps each child's kind, and the order stays that of the
    // source.
    for (const ISceneNode* child : source.mChildren)
        child->clone(this);
    // The source's camera lives in the source's tree; the copy points at its own counterpart.
    for (std::size_t i = 0; i < source.mChildren.size(); ++i)
        if (source.mChildren[i] == static_cast<const ISceneNode*>(source.mActiveCamera) &&
            mChildren[i]->getType() == kCamera)
            mActiveCamera = static_cast<MovieCamera*>(mChildren[i]);
    // Cloned last, when the copy's own subtree is complete and this node can stand in as the new
    // owner.
    for (const Marker* marker : source.mMarkers)
        addMarker(Marker::clone(*marker, this));
}

ISceneNode::~ISceneNode()
{
    // A child's destructor takes it out of mChildren through setParent and removeChild, so the
    // list shrinks with each pass; iterating over it would break. The markers have to outlive this
    // loop, because removeChild still goes through them to drop entries.
    while (!mChildren.empty())
        delete mChildren.back();
    for (Marker* marker : mMarkers)
        delete marker;
    mMarkers.clear();
    mAnimation.reset();
    setParent(nullptr, true);
    SceneLoader::unregisterRoot(this);
}

// Hands the animation the addresses of this node's members under their parameter names. It needs
// mAnimation to exist, and the node must stay at its address for as long as the animation uses
// them.
void ISceneNode::bindBaseParameters()
{
    SceneNodeAnimation& a = *mAnimation;
    a.bindParameter<float>("posX", &mPosX);
    a.bindParameter<float>("posY", &mPosY);
    a.bindParameter<float>("rotation", &mRotation);
    a.bindParameter<float>("scaleX", &mScaleX);
    a.bindParameter<float>("scaleY", &mScaleY);
    a.bindParameter<VX::Vector2<float>>("pivotPoint", &mPivot);
    a.bindParameter<float>("posZ", &mPosZ);
    a.bindParameter<VX::Color>("color", &mColor);
    a.bindParameter<float>("shear00", &mShear.m00);
    a.bindParameter<float>("shear01", &mShear.m01);
    a.bindParameter<float>("shear10", &mShear.m10);
    a.bindParameter<float>("shear11", &mShear.m11);
}

int ISceneNode::getType() const { return kPlain; }

ISceneNode* ISceneNode::clone(ISceneNode* parent) const { return new ISceneNode(*this, parent); }

void ISceneNode::draw() {}

void ISceneNode::stopDerived() {}

void ISceneNode::setSize(const VX::Vector2<float>&) {}

// ---- Tree

void ISceneNode::setParent(ISceneNode* parent, bool keepLocal)
{
    // Also ends the mutual recursion with addChild: whichever of the two is called first, it calls
    // the other, which finds its half already done and returns.
    if (parent == mParent)
        return;
    if (mParent) {
        if (!parent && !keepLocal)
            applyLocalParts(decomposeRelativeToParent());
        // removeChild detaches through a nested setParent(nullptr, keepLocal) on the same parent.
        mParent->removeChild(this, keepLocal);
    }
    mParent = parent;
    if (!parent)
        return;
    // Follows the change of mParent, so that the local parts are worked out against the new parent
    // and the node keeps its place in the world.
    if (!keepLocal)
        applyLocalParts(decomposeRelativeToParent());
    parent->addChild(this, keepLocal);
}

void ISceneNode::addChild(ISceneNode* child, bool keepLocal)
{
    if (!child || std::find(mChildren.begin(), mChildren.end(), child) != mChildren.end())
        return;
    // Entered before setParent is called, because the nested addChild recognises the child by this
    // entry and stops.
    mChildren.push_back(child);
    child->setParent(this, keepLocal);
}

void ISceneNode::removeChild(ISceneNode* child, bool keepLocal)
{
    const auto it = std::find(mChildren.begin(), mChildren.end(), child);
    if (it == mChildren.end())
        return;
    // Erased first, so that the nested removeChild coming from setParent finds nothing and
    // returns.
    mChildren.erase(it);
    // The child's descendants leave the tree with it: entries pointing at them would outlive them
    // once the caller deletes the child.
    std::vector<ISceneNode*> leaving;
    child->collectNodes(leaving);
    // Ancestors are included because a marker further up can refer to nodes at any depth below it.
    for (ISceneNode* owner = this; owner; owner = owner->mParent)
        for (ISceneNode* node : leaving)
            owner->removeMarkerEntriesFor(node);
    child->setParent(nullptr, keepLocal);
}

void ISceneNode::removeMarkerEntriesFor(ISceneNode* node)
{
    for (Marker* marker : mMarkers)
        marker->removeEntryFor(node);
}

ISceneNode* ISceneNode::findChild(const char* name) const
{
    for (ISceneNode* child : mChildren)
        if (child->mName == name)
            return child;
    return nullptr;
}

// The path starts with this node's own name: for "scene/arm/hand" the scene node consumes "scene/"
// and asks its children for "arm/hand".
ISceneNode* ISceneNode::findByPath(const char* path)
{
    const char* name = mName.c_str();
    const char* p = path;
    while (*name && *p && *name == *p) {
        ++name;
        ++p;
    }
    if (*p == '/') {
        // A trailing slash is allowed: "scene/" means the scene node itself.
        if (p[1] == 0)
            return this;
        // Tries the children in order until one resolves the whole rest, so of two siblings called
        // "arm" the second is found when it alone has a "hand".
        for (ISceneNode* child : mChildren)
            if (ISceneNode* found = child->findByPath(p + 1))
                return found;
        return nullptr;
    }
    // In the last part both strings must end together: "arm" does not find a node called "arms".
    return *name == 0 && *p == 0 ? this : nullptr;
}

// Appends parent before children without clearing the list. The drawing code relies on this order
// for nodes of equal depth.
void ISceneNode::collectNodes(std::vector<ISceneNode*>& list)
{
    list.push_back(this);
    for (ISceneNode* child : mChildren)
        child->collectNodes(list);
}

ISceneNode* findNode(ISceneNode* root, const char* name)
{
    if (!root)
        return nullptr;
    // Breadth first, so among nodes of the same name the one nearest to the root wins, and the
    // root itself is considered first.
    std::deque<ISceneNode*> queue{root};
    while (!queue.empty()) {
        ISceneNode* node = queue.front();
        queue.pop_front();
        if (node->getName() == name)
            return node;
        for (ISceneNode* child : node->getChildren())
            queue.push_back(child);
    }
    return nullptr;
}

// ---- Enabling and colour

void ISceneNode::setEnabled(bool enabled)
{
    // Overwrites the flags of the whole subtree: a child that was disabled on its own is enabled
    // again along with its parent.
    mEnabled = enabled;
    for (ISceneNode* child : mChildren)
        child->setEnabled(enabled);
}

void ISceneNode::enableChildren()
{
    for (ISceneNode* child : mChildren)
        child->setEnabled(true);
}

void ISceneNode::disableChildren()
{
    for (ISceneNode* child : mChildren)
        child->setEnabled(false);
}

void ISceneNode::setColor(VX::Color color)
{
    mColor = color;
    // Refreshes this node's world colour alone; the children's are not touched here.
    mWorldColor = mParent ? mParent->mWorldColor * color : color;
}

// ---- Markers

void ISceneNode::addMarker(Marker* marker)
{
    if (marker)
        mMarkers.push_back(marker);
}

Marker* ISceneNode::findMarker(const std::string& name) const
{
    for (Marker* marker : mMarkers)
        if (marker->getName() == name)
            return marker;
    return nullptr;
}

Marker* ISceneNode::getMarker(const std::string& name) const
{
    // Differs from findMarker just by the log line; the answer is null in both cases when the name
    // is unknown.
    Marker* marker = findMarker(name);
    if (!marker)
        VX::logMessage("ERROR: Can't find marker '%s' in node '%s'", name.c_str(), mName.c_str());
    return marker;
}

void ISceneNode::playMarker(const char* name, bool restart)
{
    if (Marker* marker = findMarker(name))
        marker->play(restart);
}

void ISceneNode::stopMarkers(bool recursive, bool rewind)
{
    for (Marker* marker : mMarkers) {
        // Restarting comes before stopping, so a rewound marker ends up stopped and not playing.
        if (rewind)
            marker->play(true);
        marker->stop(true);
    }
    if (recursive)
        for (ISceneNode* child : mChildren)
            child->stopMarkers(true, rewind);
}

} // namespace AE
