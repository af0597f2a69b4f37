#pragma once
// A scene node's timeline: its named key-frame tracks, the sorted key-frame numbers that every
// track has one key for, the current time and the loop and running flags. Each advance finds the
// two key frames around the time and a blend factor between them, and makes every track write its
// value into the node fields bound to it. A node's timeline owns an easing sub-timeline whose float
// track "mLerpCoeff" scales the blend factor (1 while it has no key frames).
//
// Key frames are frame numbers at 24 frames per second; times are seconds.
// Ownership: the timeline owns its tracks (and their callbacks) and its sub-timeline; bound fields
// belong to the node and must stay where they are while the timeline is advanced.
// Threads: the thread of the owning node (main thread, or a loading job building a tree alone).
// Errors: the typed accessors end the process through VX::raiseError ("Failed to find parameter with
// specified name", "Bad frameIndex specified", "Bad type specified"); everything else answers
// through its result or does nothing.
#include "core/color.h"
#include "core/vector2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class LuaScript;

namespace AE {

class IBinaryStream;

class SceneNodeAnimation {
public:
    class IContainer;
    template <class T> class Container;
    template <class T> struct Key;

    static constexpr float kFrameRate = 24.0f;
    static constexpr float kFrameTime = 0.041666668f;

    // With withEasing the timeline makes its easing sub-timeline.
    explicit SceneNodeAnimation(bool withEasing);
    // Tracks (keys and flags; no bound fields, no callbacks), key frames, every setting and the
    // sub-timeline are copied; the owner of the copy binds its fields again.
    SceneNodeAnimation(const SceneNodeAnimation& other);
    SceneNodeAnimation& operator=(const SceneNodeAnimation&) = delete;
    ~SceneNodeAnimation();

    // Moves the time by dt (0 while not running), wraps it when looped and writes every track.
    // Nothing happens without key frames.
    void advance(float dt);
    // Time t, or 0 for t <= 0; applied by the next advance.
    void setTime(float t);
    // -1 before the first key frame (and without key frames), else the last key frame at or before
    // the time (0 with a single key frame).
    int findKeyIndex() const;
    // The blend factor 0..1 between key `index` and the next one at the current time.
    float getLerpFactor(bool beforeFirst, int index);
    // The loop flag, when there is at least one key frame.
    bool isLooped() const;

    // False when the frame is a key frame already; otherwise every track repeats its last key.
    bool addKeyFrame(std::uint32_t frame);
    void removeKeyFrameAt(std::uint32_t index);
    // False for to == from or when from is no key frame; a taken `to` moves on to the next free one.
    bool moveKeyFrame(std::uint32_t from, std::uint32_t to);
    // Index of the key frame, or -1.
    int findKeyFrame(std::uint32_t frame) const;

    // The whole timeline and its sub-timelines. read() needs the writer's tracks in the writer's order.
    void write(IBinaryStream& stream) const;
    void read(IBinaryStream& stream);

    // Finds or makes the track `name` and appends the target. float, 2-vector and colour tracks
    // interpolate; bool tracks never do; int tracks as asked.
    template <class T> void bindParameter(const std::string& name, T* target);
    void bindParameter(const std::string& name, std::int32_t* target, bool interpolate);
    // Takes the target off the track `name` (nothing without such a track).
    template <class T> void unbindParameter(const std::string& name, T* target);

    // The stored key records of a track, by key index, for reading and writing.
    template <class T> T& getKeyValue(const std::string& name, int keyIndex);
    template <class T> T& getKeyBezier(const std::string& name, int keyIndex);
    template <class T> float& getKeyBezierCoeff(const std::string& name, int keyIndex);
    template <class T> bool& getKeyBezierEnabled(const std::string& name, int keyIndex);
    // Address of the named int track's interpolate flag.
    template <class T> bool* getInterpolateFlag(const std::string& name);

    IContainer* findTrack(const std::string& name) const;
    const std::vector<std::unique_ptr<IContainer>>& getTracks() const { return mTracks; }
    const std::vector<std::uint32_t>& getKeyFrames() const { return mKeyFrames; }
    SceneNodeAnimation* getEasing() const { return mEasing.get(); }
    // The track list of this timeline; tracks append themselves when they are made.
    void appendTrack(std::unique_ptr<IContainer> track);

    bool mLoop = false;
    bool mRunning = true;
    float mFrameRate = kFrameRate;
    bool mIsEasing = false;
    float mTime = 0.0f;
    std::uint32_t mCurrentKeyNumber = 0;
    float mDuration = 0.0f;
    float mFrameTime = kFrameTime;
    float mEasingCoefficient = 1.0f;

private:
    template <class T> Container<T>& typedTrack(const std::string& name, int keyIndex, int badIndexLine,
                                                int missingLine);
    template <class T> Container<T>& findOrMake(const std::string& name);
    void makeEasing();
    void writeBlock(IBinaryStream& stream) const;
    void readBlock(IBinaryStream& stream);

    std::vector<std::unique_ptr<IContainer>> mTracks;
    std::vector<std::uint32_t> mKeyFrames;
    std::unique_ptr<SceneNodeAnimation> mEasing;
};

} // namespace AE

#include "animationeditor/scene_node_tracks.h"
