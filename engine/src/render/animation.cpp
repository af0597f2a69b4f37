/*
 * Runs one clock over a list of frame durations and turns it into values for named tracks. Each
 * update moves mTime, applies the range or loop rule, finds the current frame and the fraction
 * through it, then has the tracks write their bound variables. Durations and loop coefficients
 * grow and clear together, with mTotalLength as the running sum of the durations. Binding searches
 * by name before it creates, so a name has one track.
 */
#include "render/animation.h"

#include <cmath>

#include "core/raise_error.h"
#include "core/string_utils.h"

namespace VX {

Animation::Animation() = default;

Animation::Animation(const Animation& other)
    : mTime(other.mTime),
      mLooped(other.mLooped),
      mPlaying(other.mPlaying),
      mSpeed(other.mSpeed),
      mRangeStart(other.mRangeStart),
      mRangeEnd(other.mRangeEnd),
      mFrameDurations(other.mFrameDurations),
      mLoopCoefficients(other.mLoopCoefficients),
      mTotalLength(other.mTotalLength),
      mSmoothing(other.mSmoothing) {
    mTracks.reserve(other.mTracks.size());
    for (const auto& track : other.mTracks) mTracks.push_back(track->clone());
}

Animation::~Animation() = default;

Animation::IContainer* Animation::findTrack(const std::string& name) const {
    for (const auto& track : mTracks)
        if (track->getName() == name) return track.get();
    return nullptr;
}

void Animation::raiseTrackTypeError(const std::string& name) {
    VX_RAISE_ERROR(formatString("Animation parameter %s has another type", name.c_str()));
}

void Animation::raiseMissingTrackError() {
    VX_RAISE_ERROR("Failed to find parameter with specified name");
}

void Animation::raiseBadFrameError() {
    VX_RAISE_ERROR("Bad frameid specified");
}

void Animation::bindParameter(const std::string& name, float* variable, bool interpolate) {
    IContainer* track = findTrack(name);
    if (!track) {
        auto created = std::make_unique<Container<float>>(name);
        created->mSmooth = mSmoothing;
        track = created.get();
        mTracks.push_back(std::move(created));
    }
    // Binding an existing name adds another variable to its track, and the latest interpolate flag
    // then applies to all of them.
    Container<float>& typed = trackOfType<float>(name, track);
    typed.mInterpolate = interpolate;
    typed.bindVariable(variable);
}

void Animation::addTrackCallback(const std::string& name, IFunction* callback) {
    std::unique_ptr<IFunction> owned(callback);
    if (IContainer* track = findTrack(name)) track->addCallback(owned.release());
}

void Animation::addFrame(float duration) {
    mFrameDurations.push_back(duration);
    mLoopCoefficients.push_back(1.0f);
    mTotalLength += duration;
    // A track with no keys yet gets a zero key here, as there is no last one to repeat.
    for (auto& track : mTracks) track->insertKey(-1);
}

void Animation::clearFrames() {
    mFrameDurations.clear();
    mLoopCoefficients.clear();
    mTotalLength = 0.0f;
    for (auto& track : mTracks) track->clearKeys();
}

void Animation::enableSmoothing() {
    // Remembered as well as applied, so tracks created later by bindParameter are smooth too.
    mSmoothing = true;
    for (auto& track : mTracks) track->mSmooth = true;
}

void Animation::update(float dt) {
    if (mFrameDurations.empty()) return;

    const bool ranged = mRangeStart >= 0.0f;
    float step = mSpeed * dt;
    if (ranged && mRangeEnd < mRangeStart) step = -step;
    if (!mPlaying) step = 0.0f;
    mTime += step;

    if (ranged) {
        // An empty range (start == end) counts as backward here, as in isPlaying/isFinished.
        const bool past = mRangeStart < mRangeEnd ? mTime > mRangeEnd : mTime < mRangeEnd;
        // A looped range restarts exactly at its start and drops the overshoot: for 1 to 3, a time
        // of 3.2 becomes 1, not 1.2.
        if (past) mTime = mLooped ? mRangeStart : mRangeEnd;
    } else if (mLooped && mTime > mTotalLength) {
        if (mTotalLength > 0.0f) {
            // Wrap by whole lengths; a ratio beyond the int range (huge steps, tiny lengths)
            // would overflow the conversion, so those take the remainder directly.
            const float ratio = mTime / mTotalLength;
            if (ratio < 2147483648.0f)
                mTime = mTime - static_cast<float>(static_cast<int>(ratio)) * mTotalLength;
            else if (std::isfinite(mTime))
                mTime = std::fmod(mTime, mTotalLength);
            else
                mTime = 0.0f;
        } else {
            mTime = 0.0f;
        }
    }

    const unsigned count = getFrameCount();
    const unsigned index = getFrameIndex();
    // On the last frame next equals index, which makes the tracks hold their key instead of
    // blending.
    const unsigned next = index + 1 < count ? index + 1 : count - 1;

    float start = 0.0f;
    for (unsigned k = 0; k < index; ++k) start += mFrameDurations[k];

    // A frame without a positive duration keeps fraction 1, which avoids dividing by zero.
    float fraction = 1.0f;
    const float duration = mFrameDurations[index];
    if (duration > 0.0f) {
        const float f = (mTime - start) / duration;
        fraction = f <= 1.0f ? f : 1.0f;
    }

    // A callback sees new values of its own and earlier tracks but old ones of later tracks; it
    // must not add tracks, because growing mTracks would invalidate this loop.
    for (auto& track : mTracks) {
        track->evaluate(index, next, fraction);
        track->runCallbacks();
    }
}

unsigned Animation::getFrameIndex() const {
    const unsigned count = getFrameCount();
    if (count == 0) return 0;
    float acc = 0.0f;
    unsigned i = 0;
    for (float duration : mFrameDurations) {
        // Frames are half open: with durations 1 and 2, time 1 is already in frame 1. Zero-length
        // frames never match, and a time below zero or past the end falls through to the last
        // frame.
        if (acc <= mTime && acc + duration > mTime) break;
        acc += duration;
        ++i;
    }
    return i < count ? i : count - 1;
}

bool Animation::isPlaying() const {
    if (!mPlaying) return false;
    if (mRangeStart < 0.0f) return mTime < mTotalLength;
    if (mRangeStart < mRangeEnd) return mTime < mRangeEnd;
    return mTime > mRangeEnd;
}

bool Animation::isFinished() const {
    if (mLooped) return false;
    if (mRangeStart < 0.0f) return mTime >= mTotalLength;
    if (mRangeStart < mRangeEnd) return mTime >= mRangeEnd;
    return mTime <= mRangeEnd;
}

} // namespace VX
