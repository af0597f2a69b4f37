// Marker play lists. Times of an entry use its node's timeline: frame x frame time to place a node,
// frame / frame rate for the end of a range.
#include "animationeditor/marker.h"

#include "animationeditor/scene_node.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace AE {

namespace {

// Steers a set of nodes through frame ranges against one running clock. A start turns each range
// into a deadline in entry.remaining, measured on mElapsed; update advances mElapsed, ends or
// wraps the entries whose deadline has passed, and finishes the marker when no ranged, unlooped
// entry is still running. A remaining of -1 marks an ended entry, which resuming and updating both
// skip until a restart sets a new deadline. Between these points the nodes move on their own
// timelines.
float frameTimeOf(const ISceneNode& node) { return node.getAnimation().mFrameTime; }
float frameRateOf(const ISceneNode& node) { return node.getAnimation().mFrameRate; }
bool isFree(const Marker::Entry& entry) { return entry.to == -1; }
// Frames between an entry's ends, in 64 bits: the ends come from scene files and may span the
// whole int range.
float frameSpan(std::int32_t from, std::int32_t to) { return float(std::llabs(std::int64_t(to) - from)); }

} // namespace

Marker::~Marker()
{
    // The nodes are called here, so every listed node must still exist when the marker is
    // destroyed.
    for (const Entry& entry : mEntries)
        entry.node->setPlaying(false, entry.recursive);
}

void Marker::addEntry(ISceneNode* node, std::int32_t from, std::int32_t to, bool recursive, bool looped)
{
    // One entry per node lets removeEntryFor do its work with a single erase and keeps two ranges
    // from steering the same node.
    if (!node || std::any_of(mEntries.begin(), mEntries.end(), [&](const Entry& e) { return e.node == node; }))
        return;
    Entry entry;
    entry.node = node;
    entry.from = from;
    entry.to = to;
    entry.recursive = recursive;
    entry.looped = looped;
    mEntries.push_back(entry);
}

void Marker::removeEntryFor(const ISceneNode* node)
{
    const auto it = std::find_if(mEntries.begin(), mEntries.end(), [&](const Entry& e) { return e.node == node; });
    if (it != mEntries.end())
        mEntries.erase(it);
}

void Marker::removeListener(MarkerListener* listener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}

void Marker::play(bool restart)
{
    // A paused or finished marker with restart false goes to the resume branch, where mElapsed and
    // the deadlines keep their values.
    if (restart || mState == kStopped) {
        mElapsed = 0.0f;
        for (Entry& entry : mEntries) {
            ISceneNode& node = *entry.node;
            const float start = float(entry.from) * frameTimeOf(node);
            entry.remaining = 0.0f;
            if (isFree(entry)) {
                node.setTime(start, entry.recursive);
                node.play(entry.recursive);
                continue;
            }
            // stop takes the timeline back to 0, so it has to come before setTime or the start
            // frame would be lost.
            node.stop(entry.recursive);
            node.setTime(start, entry.recursive);
            if (entry.to != entry.from) {
                node.playDirected(entry.to < entry.from, entry.recursive);
                // Frames 40 to 10 at a frame time of 0.05 give 30 x 0.05 = 1.5, the same deadline
                // as 10 to 40; the direction has already gone to playDirected.
                entry.remaining = frameSpan(entry.from, entry.to) * frameTimeOf(node);
            }
        }
    } else {
        for (Entry& entry : mEntries) {
            if (!isFree(entry) && entry.remaining == -1.0f)
                continue;
            // The -1 of a free entry would look like an end below its start, so isFree is tested
            // before the order of the ends is read as backwards.
            if (entry.to == entry.from)
                entry.node->setTime(float(entry.from) * frameTimeOf(*entry.node), entry.recursive);
            else
                entry.node->playDirected(!isFree(entry) && entry.to < entry.from, entry.recursive);
        }
    }
    mState = kPlaying;
}

// A stop before any time has passed leaves kStopped, so the next play starts from the beginning
// even without restart.
void Marker::pauseOrStop() { mState = mElapsed != 0.0f ? kPaused : kStopped; }

void Marker::stop(bool all)
{
    for (const Entry& entry : mEntries)
        if (all || (!isFree(entry) && !entry.looped))
            entry.node->setPlaying(false, entry.recursive);
    pauseOrStop();
}

void Marker::jumpToEnd()
{
    for (Entry& entry : mEntries) {
        if (isFree(entry) || entry.looped)
            continue;
        entry.node->setTime(float(entry.to) * frameTimeOf(*entry.node), entry.recursive);
        // The timeline goes back to 0 while the fields keep the end values.
        entry.node->stop(entry.recursive);
        entry.remaining = -1.0f;
    }
}

void Marker::finish()
{
    // With no elapsed time the deadlines may never have been set. The restart also gets the free
    // and looped nodes going, which jumpToEnd leaves alone.
    if (mElapsed == 0.0f)
        play(true);
    jumpToEnd();
    mState = kFinished;
}

void Marker::update(float dt)
{
    if (mBusy || mState == kStopped)
        return;
    mBusy = true;
    bool anyRunning = false;
    mElapsed += dt;
    // The index is checked against the current size on each pass, because an iterator would not
    // survive a change of the list during node.update.
    for (std::size_t i = 0; i < mEntries.size(); ++i) {
        Entry& entry = mEntries[i];
        if (isFree(entry) || entry.remaining < 0.0f)
            continue;
        const bool running = mElapsed < entry.remaining && !entry.looped;
        anyRunning = anyRunning || running;
        ISceneNode& node = *entry.node;
        if (mState == kPaused && !node.isPlaying()) {
            // The pause does not eat the entry's time.
            entry.remaining += dt;
            continue;
        }
        // An empty range has nothing to end: it holds its frame, and its remaining of 0 does not
        // count as running.
        if (entry.from == entry.to || mElapsed < entry.remaining)
            continue;
        // The entry is settled before its node runs: a node update may change the entry list.
        const Entry played = entry;
        if (played.looped) {
            // Frames 30 to 0 at a frame time of 1/30 start at 1.0 with a deadline of 1.0. At
            // mElapsed 1.02 the overshoot is 0.02, negated for the backward range, so the node
            // restarts at 0.98.
            float over = mElapsed - played.remaining;
            if (played.from > played.to)
                over = -over;
            entry.remaining = frameSpan(played.from, played.to) * frameTimeOf(node) + mElapsed;
            node.setTime(float(played.from) * frameTimeOf(node) + over, played.recursive);
            node.update(0.0f);
        } else if (mState == kPlaying) {
            entry.remaining = -1.0f;
            node.setPlaying(false, played.recursive);
            node.setTime(float(played.to) / frameRateOf(node), played.recursive);
        }
    }
    if (mState == kPlaying && !anyRunning) {
        mState = kFinished;
        // The state is set before the calls, so a listener may play the marker again and that
        // state stays. The copy keeps the loop valid when the listener list changes.
        const std::vector<MarkerListener*> listeners = mListeners;
        for (MarkerListener* listener : listeners)
            listener->onMarkerFinished(*this);
    }
    mBusy = false;
}

void Marker::setTime(float seconds)
{
    // mElapsed and the deadlines stay as they are, so moving the nodes does not shift when their
    // ranges end.
    for (const Entry& entry : mEntries)
        entry.node->setTime(seconds, entry.recursive);
}

float Marker::getDuration() const
{
    float longest = 0.0f;
    for (const Entry& entry : mEntries) {
        const SceneNodeAnimation& a = entry.node->getAnimation();
        float duration = 0.0f;
        if (entry.to >= 0)
            duration = float(std::int64_t(entry.to) - entry.from) * a.mFrameTime;
        else if (!a.getKeyFrames().empty())
            duration = a.mFrameTime * float(a.getKeyFrames().back());
        longest = std::max(longest, duration);
    }
    return longest;
}

Marker* Marker::clone(const Marker& source, ISceneNode* root)
{
    auto* copy = new Marker(source.mName);
    // addEntry ignores a null node and one already listed, so the copy can be shorter than its
    // source. Listeners and elapsed time are not carried over, and the caller owns the result.
    for (const Entry& entry : source.mEntries)
        copy->addEntry(findNode(root, entry.node->getName().c_str()), entry.from, entry.to, entry.recursive,
                       entry.looped);
    return copy;
}

} // namespace AE

