// Scene node transforms, re-parenting, playing and the per-frame update.
#include "animationeditor/scene_node.h"

#include "animationeditor/marker.h"
#include "animationeditor/movie_camera.h"
#include "animationeditor/scene_format.h"

#include <algorithm>

namespace AE {

namespace {

// Inputs are compared with those of the last build, not of the last call, so small steps add up:
// three moves of 0.0004 each rebuild the matrix at the third, when the sum reaches 0.0012.
constexpr float kChangeEpsilon = 0.001f;

// Compares the 2x2 part only; a translation stored in a shear matrix would not cause a rebuild.
bool shearDiffers(const VX::Matrix3& a, const VX::Matrix3& b)
{
    return VX::floatsDiffer(a.m00, b.m00, kChangeEpsilon) || VX::floatsDiffer(a.m01, b.m01, kChangeEpsilon) ||
           VX::floatsDiffer(a.m10, b.m10, kChangeEpsilon) || VX::floatsDiffer(a.m11, b.m11, kChangeEpsilon);
}

VX::Vector2<float> translationOf(const VX::Matrix3& m) { return VX::Vector2<float>(m.m20, m.m21); }

} // namespace

// ---- Transform

void ISceneNode::recalcTransform()
{
    mLocalMatrix = buildTransformMatrix(mShear, VX::Vector2<float>(mScaleX, mScaleY), mPivot,
                                        VX::Vector2<float>(mPosX, mPosY), mRotation);
    // The order must match the array in updateTransform, which compares the two by index.
    mBuilt = {mPosX, mPosY, mRotation, mPivot.x, mPivot.y, mScaleX, mScaleY};
    mBuiltShear = mShear;
    mBuiltParent = mParent;
    if (mParent) {
        // Local comes first and parent second, with the translation in m20 and m21.
        // decomposeRelativeToParent relies on this order when it undoes the product.
        mWorldMatrix = VX::Matrix3::multiply(mLocalMatrix, mParent->mWorldMatrix);
        mWorldPosition = mParent->mWorldMatrix.transformPoint(VX::Vector2<float>(mPosX, mPosY));
    } else {
        mWorldMatrix = mLocalMatrix;
        mWorldPosition = VX::Vector2<float>(mPosX, mPosY);
    }
    // Tells the children, visited later in the same updateTransform walk, to rebuild their world
    // matrices.
    mChanged = true;
}

// Walks from parent to child, because a child reads its parent's world matrix and mChanged flag.
// The flag describes only the latest call, so the children must be visited before the next one
// clears it.
void ISceneNode::updateTransform()
{
    const std::array<float, 7> now = {mPosX, mPosY, mRotation, mPivot.x, mPivot.y, mScaleX, mScaleY};
    // A new parent forces a rebuild even when the node's own values are the same.
    bool rebuild = mParent != mBuiltParent || shearDiffers(mShear, mBuiltShear);
    for (std::size_t i = 0; i < now.size() && !rebuild; ++i)
        rebuild = VX::floatsDiffer(now[i], mBuilt[i], kChangeEpsilon);
    if (rebuild) {
        recalcTransform();
    } else {
        mChanged = false;
        // Only the parent moved, so the local matrix is reused and just the world values are
        // computed again.
        if (mParent && mParent->mChanged) {
            mWorldMatrix = VX::Matrix3::multiply(mLocalMatrix, mParent->mWorldMatrix);
            mWorldPosition = mParent->mWorldMatrix.transformPoint(VX::Vector2<float>(mPosX, mPosY));
            mChanged = true;
        }
    }
    for (ISceneNode* child : mChildren)
        child->updateTransform();
}

void ISceneNode::setRotation(float degrees)
{
    mRotation = degrees;
    updateTransform();
}

void ISceneNode::setScaleX(float scale)
{
    mScaleX = scale;
    updateTransform();
}

void ISceneNode::setScaleY(float scale)
{
    mScaleY = scale;
    updateTransform();
}

// Only stores the values, unlike the rotation and scale setters; the matrices stay as they were
// until the next updateTransform.
void ISceneNode::setPosition(const VX::Vector2<float>& position)
{
    mPosX = position.x;
    mPosY = position.y;
}

void ISceneNode::setWorldPosition(const VX::Vector2<float>& point)
{
    // The point goes back through the parent's world matrix as last built, so the parent must be
    // up to date before this call.
    const VX::Vector2<float> local =
        mParent ? VX::Matrix3::inverse(mParent->mWorldMatrix).transformPoint(point) : point;
    mPosX = local.x;
    mPosY = local.y;
    updateTransform();
}

void ISceneNode::setWorldX(float x) { setWorldPosition(VX::Vector2<float>(x, mWorldMatrix.m21)); }

void ISceneNode::setWorldY(float y) { setWorldPosition(VX::Vector2<float>(mWorldMatrix.m20, y)); }

VX::Vector2<float> ISceneNode::getWorldPosition() const
{
    return translationOf(mChildren.empty() ? mWorldMatrix : mChildren.front()->mWorldMatrix);
}

// Since world = local * parent, multiplying by the inverse of the parent's matrix leaves the local
// part. If mParent was just replaced and updateTransform has not run yet, mWorldMatrix still holds
// the old placement, and the parts returned keep the node there under the new parent.
ISceneNode::LocalParts ISceneNode::decomposeRelativeToParent() const
{
    LocalParts parts;
    if (!mParent) {
        parts.position = VX::Vector2<float>(mPosX, mPosY);
        parts.rotation = mRotation;
        parts.scale = VX::Vector2<float>(mScaleX, mScaleY);
        parts.shear = mShear;
        return parts;
    }
    const VX::Matrix3 m = VX::Matrix3::multiply(mWorldMatrix, VX::Matrix3::inverse(mParent->mWorldMatrix));
    float angle = mRotation;
    VX::Matrix3::decompose(angle, m, parts.shear, parts.position, parts.scale, mPivot.x, mPivot.y);
    // decompose leaves the angle in radians while mRotation is in degrees; pi/2 becomes 90.
    parts.rotation = angle * VX::kRadToDeg;
    return parts;
}

void ISceneNode::applyLocalParts(const LocalParts& parts)
{
    setRotation(parts.rotation);
    setScaleX(parts.scale.x);
    setScaleY(parts.scale.y);
    // Position and shear are only stored, so the updateTransform at the end is needed to bring
    // them into the matrices.
    setPosition(parts.position);
    mShear = parts.shear;
    updateTransform();
}

// Works from the keys alone and leaves the node's time and matrices untouched. Values are stepped,
// not blended between keys, and the parents are evaluated at the same frame by recursion.
VX::Matrix3 ISceneNode::getWorldMatrixAtFrame(int frame)
{
    VX::Matrix3 local;
    const std::vector<std::uint32_t>& keys = mAnimation->getKeyFrames();
    if (keys.empty()) {
        local = buildTransformMatrix(mShear, VX::Vector2<float>(mScaleX, mScaleY), mPivot,
                                     VX::Vector2<float>(mPosX, mPosY), mRotation);
    } else {
        // Picks the last key at or before the frame: with keys 0, 10 and 20, frame 15 gives index
        // 1. A frame before the first key keeps index 0. The signed 64-bit comparison makes a
        // negative frame smaller than any key.
        int index = 0;
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (std::int64_t(keys[i]) <= frame)
                index = int(i);
        SceneNodeAnimation& a = *mAnimation;
        local = buildTransformMatrix(
            VX::Matrix3::identity(),
            VX::Vector2<float>(a.getKeyValue<float>("scaleX", index), a.getKeyValue<float>("scaleY", index)),
            VX::Vector2<float>(0.0f, 0.0f),
            VX::Vector2<float>(a.getKeyValue<float>("posX", index), a.getKeyValue<float>("posY", index)),
            a.getKeyValue<float>("rotation", index));
    }
    return mParent ? VX::Matrix3::multiply(local, mParent->getWorldMatrixAtFrame(frame)) : local;
}

// ---- Playing

void ISceneNode::play(bool recursive) { playDirected(false, recursive); }

void ISceneNode::playDirected(bool reverse, bool recursive)
{
    mPlaying = true;
    mAnimation->mRunning = true;
    // Two zero ends mean "no range" to advanceOwnTimeline. The time is not reset, so playing goes
    // on from where it stands.
    mRangeLower = 0;
    mRangeUpper = 0;
    mReverse = reverse;
    if (recursive)
        for (ISceneNode* child : mChildren)
            child->playDirected(reverse, true);
}

void ISceneNode::playRange(int from, int to, bool reverse, bool recursive)
{
    mPlaying = true;
    mReverse = reverse;
    // The ends may come in either order, as the direction is set by reverse alone. From 20 to 5 in
    // reverse starts at frame 20, which is 2 seconds at a frame rate of 10, and runs down to 5.
    mRangeLower = std::min(from, to);
    mRangeUpper = std::max(from, to);
    mAnimation->setTime(float(reverse ? mRangeUpper : mRangeLower) / mAnimation->mFrameRate);
    mAnimation->mRunning = true;
    if (recursive)
        for (ISceneNode* child : mChildren)
            child->playRange(from, to, reverse, true);
}

// The range and direction are kept, so a later setPlaying(true) goes on with them from time 0,
// while play clears them.
void ISceneNode::stop(bool recursive)
{
    mPlaying = false;
    mAnimation->mRunning = false;
    mAnimation->mTime = 0.0f;
    stopDerived();
    if (recursive)
        for (ISceneNode* child : mChildren)
            child->stop(true);
}

// Pauses or resumes without touching time, range or direction. It is mPlaying that makes
// advanceOwnTimeline return early.
void ISceneNode::setPlaying(bool playing, bool recursive)
{
    mPlaying = playing;
    mAnimation->mRunning = true;
    if (recursive)
        for (ISceneNode* child : mChildren)
            child->setPlaying(playing, true);
}

void ISceneNode::setTime(float seconds, bool recursive)
{
    mAnimation->setTime(std::max(seconds, 0.0f));
    mAnimation->advance(0.0f);
    // The zero step refreshes the whole subtree without moving time. With recursive set, each
    // child then takes the new time and updates its own subtree again.
    update(0.0f);
    if (recursive)
        for (ISceneNode* child : mChildren)
            child->setTime(seconds, true);
}

void ISceneNode::setFrame(int frame) { setTime(float(frame) * mAnimation->mFrameTime, false); }

// Children receive seconds, not a frame number: frame 20 at a frame time of 0.1 is 2 seconds,
// which is frame 40 for a child whose frame time is 0.05.
void ISceneNode::setFrameRecursive(int frame) { setTime(float(frame) * mAnimation->mFrameTime, true); }

float ISceneNode::getMaxCurrentTime() const
{
    float best = mAnimation->mTime;
    for (const ISceneNode* child : mChildren)
        best = std::max(best, child->getMaxCurrentTime());
    return best;
}

// ---- Update

void ISceneNode::advanceOwnTimeline(float dt)
{
    SceneNodeAnimation& a = *mAnimation;
    // A zero step reaches the animation even when the node is paused or disabled, so a refresh is
    // not lost to the early return below.
    if (dt == 0.0f)
        a.advance(0.0f);
    if (!mPlaying || !mEnabled)
        return;
    a.mLoop = mLooped;
    // Only 0 to 0 counts as no range; a single frame such as 7 to 7 is still one.
    const bool ranged = mRangeLower != mRangeUpper || mRangeLower != 0;
    if (!ranged) {
        a.advance(mReverse ? -dt : dt);
        return;
    }
    const float lowerT = float(mRangeLower) / a.mFrameRate;
    const float upperT = float(mRangeUpper) / a.mFrameRate;
    // Landing exactly on an end counts as reaching it. For frames 10 to 20 at a rate of 10, a step
    // of 0.1 from 1.95 gives 2.05, so the time becomes 1.0 when looping and 2.0 when stopping.
    const bool inside = mReverse ? a.mTime - dt > lowerT : a.mTime + dt < upperT;
    if (inside) {
        a.advance(mReverse ? -dt : dt);
        return;
    }
    // The end of the range: the overshoot is dropped.
    if (a.isLooped() && sceneFormatVersion > 0) {
        a.mTime = mReverse ? upperT : lowerT;
        a.advance(0.0f);
    } else {
        mPlaying = false;
        a.mTime = mReverse ? lowerT : upperT;
        a.advance(0.0f);
        a.mRunning = false;
    }
}

void ISceneNode::advanceTimelines(float dt, bool ranged, float zMin, float zMax)
{
    // The depth range is half open, so a node at 10 belongs to 10..20 and not to 0..10, and
    // neighbouring ranges never step it twice. Each node is tested by its own depth; children are
    // visited even when their parent is outside.
    if (!ranged || (zMin <= mPosZ && mPosZ < zMax))
        advanceOwnTimeline(dt);
    else if (dt == 0.0f)
        mAnimation->advance(0.0f);
    for (ISceneNode* child : mChildren)
        child->advanceTimelines(dt, ranged, zMin, zMax);
}

// Parents go first because updateDerived multiplies by the parent's world colour. A disabled node
// does not hide its children from the walk.
void ISceneNode::updateDerivedTree(float dt)
{
    if (mEnabled)
        updateDerived(dt);
    else
        updateDisabled();
    // By index: a marker listener may add children while the walk runs.
    for (std::size_t i = 0; i < mChildren.size(); ++i)
        mChildren[i]->updateDerivedTree(dt);
}

void ISceneNode::updateDerivedInRange(float dt, float zMin, float zMax)
{
    if (zMin <= mPosZ && mPosZ < zMax) {
        if (mEnabled)
            updateDerived(dt);
        else
            updateDisabled();
    }
    for (ISceneNode* child : mChildren)
        child->updateDerivedInRange(dt, zMin, zMax);
}

void ISceneNode::update(float dt)
{
    // advanceOwnTimeline skips disabled nodes, so time is counted here to let a re-enabled node
    // resume in step. This covers only the node update was called on, not its descendants.
    if (!mEnabled)
        mAnimation->mTime = std::max(mAnimation->mTime + dt, 0.0f);
    // The order matters: timelines write the bound members, transforms are built from the node's
    // values, and the derived step then works with the results.
    advanceTimelines(dt, false, 0.0f, 0.0f);
    updateTransform();
    updateDerivedTree(dt);
    selectActiveCamera();
}

void ISceneNode::updateRange(float dt, float zMin, float zMax)
{
    if (!mEnabled)
        mAnimation->mTime = std::max(mAnimation->mTime + dt, 0.0f);
    advanceTimelines(dt, true, zMin, zMax);
    // Transforms are refreshed for the whole tree whatever the depth range.
    updateTransform();
    updateDerivedInRange(dt, zMin, zMax);
    selectActiveCamera();
}

void ISceneNode::updateDerived(float dt)
{
    mWorldColor = mParent ? mParent->mWorldColor * mColor : mColor;
    for (std::size_t i = 0; i < mMarkers.size(); ++i)
        mMarkers[i]->update(dt);
}

// Considers direct children only. The latest activation wins and a tie goes to the later child:
// times 0, 2.5 and 2.5 choose the third. When no camera plays, the previous choice stays.
void ISceneNode::selectActiveCamera()
{
    if (!mCamerasEnabled || mChildren.empty())
        return;
    MovieCamera* chosen = nullptr;
    float best = 0.0f;
    for (ISceneNode* child : mChildren) {
        if (child->getType() != kCamera || !child->isPlaying())
            continue;
        // The cast relies on kCamera being returned by MovieCamera objects only.
        auto* camera = static_cast<MovieCamera*>(child);
        if (best <= camera->getLastActivationTime()) {
            best = camera->getLastActivationTime();
            chosen = camera;
        }
    }
    if (chosen)
        mActiveCamera = chosen;
}

} // namespace AE
