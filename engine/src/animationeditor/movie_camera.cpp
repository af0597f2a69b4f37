// Movie cameras: the view values, the activation frames and the choice of the active camera.
#include "animationeditor/movie_camera.h"

#include "animationeditor/binary_stream.h"
#include "animationeditor/scene_node_data.h"

#include <algorithm>

namespace AE {

namespace {

// Turns a camera node's transform into view values and keeps track of the activation frames that
// decide which camera holds the view. During play, updateDerived refreshes the view and steps
// through the activation frames by time; after a jump, setTime picks the active camera by frame
// number, and restartActivation finds the place in the list again. Both rely on mActivationFrames
// being ascending, which the editing methods maintain while they admit just existing key frames.
// Snapshots carry the view, the clock and the list, whereas the stream also holds the activation
// bookkeeping.
struct CameraData : ISceneNodeData {
    VX::Vector2<float> viewOffset;
    VX::Vector2<float> viewScale;
    float viewRotation = 0.0f;
    float elapsed = 0.0f;
    float parallaxCoef = 0.0f;
    bool parallaxEnable = false;
    std::vector<std::int32_t> activationFrames;
};

} // namespace

MovieCamera::MovieCamera() = default;

// The activation bookkeeping is copied with the list it refers to, so the clone goes on from the
// same moment without a call to restartActivation.
MovieCamera::MovieCamera(const MovieCamera& source, ISceneNode* parent)
    : ISceneNode(source, parent),
      mViewOffset(source.mViewOffset),
      mViewScale(source.mViewScale),
      mViewRotation(source.mViewRotation),
      mElapsed(source.mElapsed),
      mNextActivationTime(source.mNextActivationTime),
      mNextActivationIndex(source.mNextActivationIndex),
      mLastActivationTime(source.mLastActivationTime),
      mActivationFrames(source.mActivationFrames),
      mParallaxCoef(source.mParallaxCoef),
      mParallaxEnable(source.mParallaxEnable)
{
}

MovieCamera::~MovieCamera() = default;

int MovieCamera::getType() const { return kCamera; }

ISceneNode* MovieCamera::clone(ISceneNode* parent) const { return new MovieCamera(*this, parent); }

float MovieCamera::frameToTime(std::int32_t frame) const { return float(frame) / mAnimation->mFrameRate; }

void MovieCamera::updateDerived(float dt)
{
    // The offset is the negated position: a camera at x = 100 gives -100. This happens before the
    // check below, so the view follows the node even while it is not playing.
    mViewOffset = VX::Vector2<float>(-mPosX, -mPosY);
    mViewRotation = mRotation;
    mViewScale = VX::Vector2<float>(mScaleX, mScaleY);
    if (!mPlaying || !mParent || !getCamerasEnabled())
        return;
    mElapsed += dt;
    const std::size_t index = std::size_t(mNextActivationIndex);
    // At most one activation frame is passed per update, and only once the clock is beyond it.
    // With frames 0 and 30 at a rate of 30, index 1 and mElapsed 1.02, mLastActivationTime becomes
    // 1.0 and the index 2, which equals the size and ends the stepping.
    if (mNextActivationTime < mElapsed && index < mActivationFrames.size()) {
        mLastActivationTime = mNextActivationTime;
        mNextActivationIndex += 1.0f;
        if (index + 1 < mActivationFrames.size())
            mNextActivationTime = frameToTime(mActivationFrames[index + 1]);
    }
}

void MovieCamera::setRotation(float degrees)
{
    ISceneNode::setRotation(degrees);
    // Written at once, so that a reader gets the new rotation without waiting for the next
    // updateDerived; the scale setters do the same.
    mViewRotation = degrees;
}

void MovieCamera::setScaleX(float scale)
{
    ISceneNode::setScaleX(scale);
    mViewScale.x = scale;
}

void MovieCamera::setScaleY(float scale)
{
    ISceneNode::setScaleY(scale);
    mViewScale.y = scale;
}

void MovieCamera::setPosition(const VX::Vector2<float>& position)
{
    ISceneNode::setPosition(position);
    mViewOffset = VX::Vector2<float>(-mWorldPosition.x, -mWorldPosition.y);
}

bool MovieCamera::hitTest(float, float) { return false; }

VX::Vector2<float> MovieCamera::getSize() const { return VX::Vector2<float>(0.5f, 0.5f); }

void MovieCamera::setTime(float seconds, bool recursive)
{
    // selectByActivation works from mElapsed, so the new time must be stored before it runs.
    mElapsed = seconds;
    ISceneNode::setTime(seconds, recursive);
    selectByActivation();
    restartActivation(seconds);
}

void MovieCamera::restartActivation(float t)
{
    mLastActivationTime = 0.0f;
    // The list size as index means that no activation frame lies ahead. It stays so when the list
    // is empty or every frame is before t, and updateDerived then has nothing to pass.
    mNextActivationIndex = float(mActivationFrames.size());
    for (std::size_t i = 0; i < mActivationFrames.size(); ++i) {
        const float time = frameToTime(mActivationFrames[i]);
        // A frame exactly at t is still ahead: with frames 0, 30 and 60 at a rate of 30 and t =
        // 1.0, the last time is 0, the next 1.0 and the index 1. Stopping at the first such frame
        // needs the ascending order.
        if (time < t) {
            mLastActivationTime = time;
            continue;
        }
        mNextActivationTime = time;
        mNextActivationIndex = float(i);
        break;
    }
}

void MovieCamera::selectByActivation()
{
    if (!mParent || !getCamerasEnabled())
        return;
    // Cut to a whole frame: 30 x 1.99 = 59.7 gives 59, so frame 60 is not reached yet. The rate
    // and clock of this camera serve for all its siblings.
    const std::int64_t current = std::int64_t(mAnimation->mFrameRate * mElapsed);
    MovieCamera* chosen = nullptr;
    std::int64_t nearest = 0;
    for (ISceneNode* child : mParent->getChildren()) {
        if (child->getType() != kCamera)
            continue;
        auto* camera = static_cast<MovieCamera*>(child);
        const std::vector<std::int32_t>& frames = camera->mActivationFrames;
        // The first frame is the lowest, so this one test rules out a camera that has not passed
        // an activation frame.
        if (frames.empty() || frames.front() > current)
            continue;
        std::int32_t latest = frames.front();
        for (std::int32_t frame : frames)
            if (frame <= current)
                latest = frame;
        const std::int64_t distance = current - latest;
        // At frame 50, a camera with frames 0 and 40 is at distance 10 and one with 45 and 60 at
        // distance 5, so the second is chosen. On equal distances the later child wins.
        if (!chosen || distance <= nearest) {
            chosen = camera;
            nearest = distance;
        }
    }
    mParent->setActiveCamera(chosen);
}

MovieCamera* MovieCamera::treeActiveCamera() const { return getActiveCamera(); }

void MovieCamera::writeCameraKeyFrame(float rotation, int frame, float posX, float posY, float scaleX, float scaleY)
{
    const int k = keyIndexAdding(frame);
    writeTransformKeys(k, posX, posY, rotation, scaleX, scaleY);
    writeShearKeys(k, mShear);
    // This has to follow keyIndexAdding, since addActivationFrame refuses a frame that is not a
    // key frame.
    if (treeActiveCamera() == this)
        addActivationFrame(frame);
}

void MovieCamera::setKeyFrame(int frame) { writeCameraKeyFrame(mRotation, frame, mPosX, mPosY, mScaleX, mScaleY); }

void MovieCamera::addActivationFrame(int frame)
{
    if (!isKeyFrame(frame) || std::find(mActivationFrames.begin(), mActivationFrames.end(), frame) != mActivationFrames.end())
        return;
    mActivationFrames.insert(std::upper_bound(mActivationFrames.begin(), mActivationFrames.end(), frame), frame);
    // The insertion can shift the index of the next activation, so the bookkeeping is worked out
    // again from the current time.
    restartActivation(mElapsed);
}

void MovieCamera::removeActivationFrame(int frame)
{
    const auto it = std::find(mActivationFrames.begin(), mActivationFrames.end(), frame);
    if (it == mActivationFrames.end())
        return;
    mActivationFrames.erase(it);
    restartActivation(mElapsed);
}

void MovieCamera::removeKeyFrame(int frame)
{
    ISceneNode::removeKeyFrame(frame);
    // Dropping the activation frame as well keeps the list within the existing key frames.
    removeActivationFrame(frame);
}

bool MovieCamera::moveKeyFrame(int from, int to)
{
    if (from < 0 || to < 0 || from == to || !isKeyFrame(from))
        return false;
    // The timeline moves a taken number on to the next free one; the activation frame follows it.
    int target = to;
    // The source key is still in place and counts as taken. With keys 10, 20 and 21, moving 10 to
    // 20 ends at 22.
    while (isKeyFrame(target))
        ++target;
    mAnimation->moveKeyFrame(std::uint32_t(from), std::uint32_t(target));
    for (std::int32_t& frame : mActivationFrames)
        if (frame == from)
            frame = target;
    // The renumbered frame can pass its neighbours, and restartActivation needs the ascending
    // order.
    std::sort(mActivationFrames.begin(), mActivationFrames.end());
    restartActivation(mElapsed);
    return true;
}

ISceneNodeData* MovieCamera::createNodeData(bool world) const
{
    return makeNodeData<CameraData>(*this, world);
}

void MovieCamera::fillNodeData(ISceneNodeData* data, bool world) const
{
    ISceneNode::fillNodeData(data, world);
    // Data of another kind fails the cast and receives just what the base call fills in.
    if (auto* camera = dynamic_cast<CameraData*>(data)) {
        camera->viewOffset = mViewOffset;
        camera->viewScale = mViewScale;
        camera->viewRotation = mViewRotation;
        camera->elapsed = mElapsed;
        camera->parallaxCoef = mParallaxCoef;
        camera->parallaxEnable = mParallaxEnable;
        camera->activationFrames = mActivationFrames;
    }
}

void MovieCamera::applyNodeData(const ISceneNodeData& data)
{
    ISceneNode::applyNodeData(data);
    if (const auto* camera = dynamic_cast<const CameraData*>(&data)) {
        mViewOffset = camera->viewOffset;
        mViewScale = camera->viewScale;
        mViewRotation = camera->viewRotation;
        mElapsed = camera->elapsed;
        mParallaxCoef = camera->parallaxCoef;
        mParallaxEnable = camera->parallaxEnable;
        mActivationFrames = camera->activationFrames;
    }
}

void MovieCamera::save(IBinaryStream& stream, bool world) const
{
    ISceneNode::save(stream, world);
    stream.writeValue(mViewOffset);
    stream.writeValue(mViewScale);
    stream.writeValue(mViewRotation);
    stream.writeValue(mElapsed);
    stream.writeValue(mNextActivationTime);
    // The index is a float in the stream, as in the member; reading the same four bytes as an
    // integer would give a different number.
    stream.writeValue(mNextActivationIndex);
    stream.writeValue(mLastActivationTime);
    writeList(stream, mActivationFrames);
    stream.writeValue(mParallaxCoef);
    stream.writeValue(std::uint8_t(mParallaxEnable));
}

void MovieCamera::load(IBinaryStream& stream)
{
    ISceneNode::load(stream);
    stream.readValue(mViewOffset);
    stream.readValue(mViewScale);
    stream.readValue(mViewRotation);
    stream.readValue(mElapsed);
    stream.readValue(mNextActivationTime);
    stream.readValue(mNextActivationIndex);
    stream.readValue(mLastActivationTime);
    readList(stream, mActivationFrames);
    stream.readValue(mParallaxCoef);
    // The flag is read through a byte because a bool may hold just 0 or 1. Any other value counts
    // as true, and a stream that has run out gives 0, so false.
    std::uint8_t enabled = 0;
    stream.readValue(enabled);
    mParallaxEnable = enabled != 0;
}

} // namespace AE
