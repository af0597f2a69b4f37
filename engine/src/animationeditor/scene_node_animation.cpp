// The node timeline: key index search, blend factor and advance, key-frame bookkeeping, stream.
#include "animationeditor/scene_node_animation.h"

#include "animationeditor/binary_stream.h"

#include <algorithm>
#include <cmath>

namespace AE {

namespace {

// Plays back one node's key frames: advance moves the time, findKeyIndex picks the key frame pair
// around it, getLerpFactor turns the place between them into a blend, and the tracks evaluate with
// that. A key index means the same key frame in mKeyFrames and in every track, so adding, moving
// and removing go to both. The easing sub-timeline is a second object of the same class whose
// single float track writes into its owner's mEasingCoefficient. In the stream, each timeline is
// one block, followed by its sub-timeline's block.
const char kEasingTrack[] = "mLerpCoeff";

} // namespace

SceneNodeAnimation::SceneNodeAnimation(bool withEasing)
{
    if (withEasing)
        makeEasing();
}

SceneNodeAnimation::SceneNodeAnimation(const SceneNodeAnimation& other)
    : mLoop(other.mLoop),
      mRunning(other.mRunning),
      mFrameRate(other.mFrameRate),
      mIsEasing(other.mIsEasing),
      mTime(other.mTime),
      mCurrentKeyNumber(other.mCurrentKeyNumber),
      mDuration(other.mDuration),
      mFrameTime(other.mFrameTime),
      mEasingCoefficient(other.mEasingCoefficient),
      mKeyFrames(other.mKeyFrames)
{
    for (const auto& track : other.mTracks)
        mTracks.push_back(track->clone());
    if (other.mEasing) {
        // Cloned tracks carry no bound fields, so the copied easing track is bound to this
        // object's coefficient; without that the copy would ignore its easing keys.
        mEasing = std::make_unique<SceneNodeAnimation>(*other.mEasing);
        mEasing->bindParameter<float>(kEasingTrack, &mEasingCoefficient);
    }
}

SceneNodeAnimation::~SceneNodeAnimation() = default;

void SceneNodeAnimation::makeEasing()
{
    // Made with false, as a sub-timeline that made its own would recurse without end.
    mEasing = std::make_unique<SceneNodeAnimation>(false);
    mEasing->mIsEasing = true;
    mEasing->bindParameter<float>(kEasingTrack, &mEasingCoefficient);
}

void SceneNodeAnimation::appendTrack(std::unique_ptr<IContainer> track) { mTracks.push_back(std::move(track)); }

SceneNodeAnimation::IContainer* SceneNodeAnimation::findTrack(const std::string& name) const
{
    for (const auto& track : mTracks)
        if (track->getName() == name)
            return track.get();
    return nullptr;
}

void SceneNodeAnimation::bindParameter(const std::string& name, std::int32_t* target, bool interpolate)
{
    Container<std::int32_t>& track = findOrMake<std::int32_t>(name);
    track.mInterpolate = interpolate;
    track.bind(target);
}

// The time is not limited to the duration here; a looped timeline wraps it in the next advance.
void SceneNodeAnimation::setTime(float t) { mTime = t > 0.0f ? t : 0.0f; }

bool SceneNodeAnimation::isLooped() const { return mLoop && !mKeyFrames.empty(); }

int SceneNodeAnimation::findKeyIndex() const
{
    const std::size_t count = mKeyFrames.size();
    if (count == 0)
        return -1;
    if (count == 1)
        return 0;
    // Segments are half-open, so a time exactly on a key frame belongs to the segment it starts.
    // With key frames 0, 12 and 24, 0.75 s lies between 0.5 and 1.0 and gives index 1.
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const float start = float(mKeyFrames[i]) * mFrameTime;
        const float end = float(mKeyFrames[i + 1]) * mFrameTime;
        if (start <= mTime && mTime < end)
            return int(i);
        // Only the first pass can end here: each later start is the previous end, which the time
        // has already reached.
        if (mTime < start)
            return -1;
    }
    return int(count - 1);
}

// Relies on mCurrentKeyNumber being the frame number of key `index`, which advance sets just
// before the call. Between key frames 12 and 24 at 0.75 s, local is 0.25, span 0.5 and the factor
// 0.5; an easing coefficient of 0.5 makes it 0.25.
float SceneNodeAnimation::getLerpFactor(bool beforeFirst, int index)
{
    const float local = mTime - mFrameTime * float(mCurrentKeyNumber);
    const std::size_t cur = std::size_t(index);
    const float span =
        cur + 1 < mKeyFrames.size() ? float(mKeyFrames[cur + 1] - mKeyFrames[cur]) / mFrameRate : 0.0f;
    // Stays 1 on the last key, where there is no span to divide by.
    float f = 1.0f;
    if (std::fabs(span) > 1.1920929e-7f) {
        f = local / span;
        if (f > 1.0f)
            f = 1.0f;
    }
    if (beforeFirst)
        f = 0.0f;
    if (mEasing) {
        // The easing is read at the owner's absolute time, not at the time inside the segment.
        mEasing->mTime = std::max(mTime, 0.0f);
        mEasing->advance(0.0f);
        // An empty sub-timeline returns from advance without writing, so the coefficient is reset
        // to neutral here.
        if (mEasing->mKeyFrames.empty())
            mEasingCoefficient = 1.0f;
        f = std::clamp(mEasingCoefficient * f, 0.0f, 1.0f);
    }
    return f;
}

void SceneNodeAnimation::advance(float dt)
{
    if (mKeyFrames.empty())
        return;
    // Recomputed on each advance, so changes to the key frames take effect without further calls.
    mDuration = mFrameTime * float(mKeyFrames.back());
    mTime += mRunning ? dt : 0.0f;
    if (mLoop && mDuration < mTime) {
        // Takes off whole rounds, so a long step still lands inside: 2.25 s with a duration of 1 s
        // becomes 0.25. With key frame 0 alone the duration is 0, and the time goes to 0 instead
        // of dividing by it.
        if (mDuration > 0.0f)
            mTime -= mDuration * std::trunc(mTime / mDuration);
        else
            mTime = 0.0f;
    }
    const int index = findKeyIndex();
    const int last = int(mKeyFrames.size()) - 1;
    const int next = std::min(index + 1, last);
    // Before the first key frame index is -1, so cur and next are both 0 and the first key's value
    // holds. Past the last one both are the last key.
    const int cur = std::max(index, 0);
    mCurrentKeyNumber = mKeyFrames[std::size_t(cur)];
    const float f = getLerpFactor(index < 0, cur);
    for (const auto& track : mTracks) {
        track->evaluate(cur, next, f);
        // A track's callbacks run before the following tracks are evaluated, so fields bound to
        // those still hold their earlier values.
        track->runCallbacks();
    }
}

int SceneNodeAnimation::findKeyFrame(std::uint32_t frame) const
{
    const auto it = std::find(mKeyFrames.begin(), mKeyFrames.end(), frame);
    return it == mKeyFrames.end() ? -1 : int(it - mKeyFrames.begin());
}

bool SceneNodeAnimation::addKeyFrame(std::uint32_t frame)
{
    if (findKeyFrame(frame) >= 0)
        return false;
    for (const auto& track : mTracks)
        track->addKey(frame, false);
    mKeyFrames.push_back(frame);
    // The new number was appended at the end; the segment search and the duration need ascending
    // order.
    std::stable_sort(mKeyFrames.begin(), mKeyFrames.end());
    return true;
}

// Takes a key index, not a frame number; an index out of range removes nothing.
void SceneNodeAnimation::removeKeyFrameAt(std::uint32_t index)
{
    if (index < mKeyFrames.size()) {
        mKeyFrames.erase(mKeyFrames.begin() + index);
        for (const auto& track : mTracks)
            track->removeKey(index);
    }
    std::stable_sort(mKeyFrames.begin(), mKeyFrames.end());
}

bool SceneNodeAnimation::moveKeyFrame(std::uint32_t from, std::uint32_t to)
{
    if (to == from)
        return false;
    const int index = findKeyFrame(from);
    if (index < 0)
        return false;
    // With key frames 0, 12 and 13, moving 0 to 12 ends at 14. The tracks get this final number,
    // not the one asked for.
    while (findKeyFrame(to) >= 0)
        ++to;
    mKeyFrames[std::size_t(index)] = to;
    for (const auto& track : mTracks)
        track->moveKey(from, to);
    std::stable_sort(mKeyFrames.begin(), mKeyFrames.end());
    return true;
}

void SceneNodeAnimation::write(IBinaryStream& stream) const
{
    for (const SceneNodeAnimation* timeline = this; timeline; timeline = timeline->mEasing.get())
        timeline->writeBlock(stream);
}

void SceneNodeAnimation::writeBlock(IBinaryStream& stream) const
{
    // No track count is written, so a reader must already hold the same tracks.
    for (const auto& track : mTracks)
        track->write(stream);
    writeList(stream, mKeyFrames);
    stream.writeValue(std::uint8_t(mLoop));
    stream.writeValue(std::uint8_t(mRunning));
    stream.writeValue(mFrameRate);
    stream.writeValue(std::uint8_t(mIsEasing));
    stream.writeValue(mTime);
    stream.writeValue(mCurrentKeyNumber);
    stream.writeValue(mDuration);
    stream.writeValue(mFrameTime);
    stream.writeValue(mEasingCoefficient);
    // This last byte tells the reader whether a sub-timeline block follows.
    stream.writeValue(std::uint8_t(mEasing != nullptr));
}

void SceneNodeAnimation::read(IBinaryStream& stream) { readBlock(stream); }

void SceneNodeAnimation::readBlock(IBinaryStream& stream)
{
    for (const auto& track : mTracks)
        track->read(stream);
    readList(stream, mKeyFrames);
    std::uint8_t flag = 0;
    stream.readValue(flag);
    mLoop = flag != 0;
    stream.readValue(flag);
    mRunning = flag != 0;
    stream.readValue(mFrameRate);
    stream.readValue(flag);
    mIsEasing = flag != 0;
    stream.readValue(mTime);
    stream.readValue(mCurrentKeyNumber);
    stream.readValue(mDuration);
    stream.readValue(mFrameTime);
    stream.readValue(mEasingCoefficient);
    std::uint8_t hasEasing = 0;
    stream.readValue(hasEasing);
    if (hasEasing == 1) {
        // Builds the sub-timeline with its bound track first, because readBlock fills existing
        // tracks and creates none.
        makeEasing();
        mEasing->readBlock(stream);
    }
}

} // namespace AE
