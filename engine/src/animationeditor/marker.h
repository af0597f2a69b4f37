#pragma once
// A marker: a named play list of a scene node. Each entry plays one node of the owner's subtree over
// a range of frames (once, looped or backwards) or freely from a frame on. The owner's update
// advances the marker every frame while the owner is enabled; the marker ends its entries when their
// ranges are done and tells its listeners once every ranged, unlooped entry has ended.
//
// States: playing, finished, stopped, paused. A stopped marker ignores updates; a finished or paused
// one keeps counting its elapsed time and still wraps its looped entries. A marker whose entries are
// all free or looped finishes at its first update while its nodes go on playing.
// Ownership: owned by its node; entries point at nodes of the owner's subtree (not owned); listeners
// are not owned and may change the listener list from their notification.
// Threads: main thread. A re-entrant update (from a node update it triggers) is ignored.
#include <cstdint>
#include <string>
#include <vector>

namespace AE {

class ISceneNode;
class Marker;

class MarkerListener {
public:
    virtual ~MarkerListener() = default;
    virtual void onMarkerFinished(Marker& marker) = 0;
};

class Marker {
public:
    enum State { kPlaying = 0, kFinished = 1, kStopped = 2, kPaused = 3 };

    struct Entry {
        ISceneNode* node = nullptr;
        std::int32_t from = 0;
        // -1: the node plays freely from `from`, with no end.
        std::int32_t to = 0;
        bool recursive = false;
        bool looped = false;
        // Elapsed time at which the range ends; -1 once ended; 0 for a free entry or an empty range.
        float remaining = 0.0f;
    };

    explicit Marker(std::string name) : mName(std::move(name)) {}
    Marker(const Marker&) = delete;
    Marker& operator=(const Marker&) = delete;
    // Pauses the nodes of the remaining entries.
    ~Marker();

    // Nothing for a null node or a node listed already.
    void addEntry(ISceneNode* node, std::int32_t from, std::int32_t to, bool recursive, bool looped);
    // Removes the first entry of the node (the tree does this when the node leaves it).
    void removeEntryFor(const ISceneNode* node);
    // Starts (restart, or from stopped) or resumes the entries.
    void play(bool restart);
    // all: every entry's node paused; else only those of ranged, unlooped entries.
    void stop(bool all);
    // Ranged, unlooped entries show their last frame and end.
    void jumpToEnd();
    // Starts a never-played marker, jumps to the end; finished, without telling the listeners.
    void finish();
    void update(float dt);
    // The same absolute time on every entry's node.
    void setTime(float seconds);
    // The longest entry in seconds, at least 0.
    float getDuration() const;
    // A stopped copy whose entries are the nodes of the same names found from root.
    static Marker* clone(const Marker& source, ISceneNode* root);

    const std::string& getName() const { return mName; }
    State getState() const { return mState; }
    float getElapsed() const { return mElapsed; }
    const std::vector<Entry>& getEntries() const { return mEntries; }
    void addListener(MarkerListener* listener) { mListeners.push_back(listener); }
    void removeListener(MarkerListener* listener);
    const std::vector<MarkerListener*>& getListeners() const { return mListeners; }

private:
    void pauseOrStop();

    std::vector<Entry> mEntries;
    std::string mName;
    float mElapsed = 0.0f;
    State mState = kStopped;
    bool mBusy = false;
    std::vector<MarkerListener*> mListeners;
};

} // namespace AE
