#pragma once

#include <memory>
#include <string>
#include <vector>

class LuaScript;

namespace VX {

class IFunction;

// Frame-based timeline with named, typed key-frame tracks.
//
// Owners bind their variables to tracks by name (bindParameter), then load the frames from a Lua
// description or add them in code, then call update once per game frame. Tracks write through
// the bound pointers, so every bound variable must stay at its address for as long as the
// animation is updated. Tracks receive keys only while they exist: bind before loading.
//
// Not thread-safe: an animation belongs to the thread of its owner. Fatal engine errors
// (raiseError): getKeyValue with an unknown name or a frame out of range, a later frame missing a
// track's value while loading, binding or reading a name that belongs to a track of another type.
class Animation {
public:
    class IContainer;
    template <class T> class Container;

    Animation();
    // Copies frames, keys and every scalar (time included); the copy has no bound variables and
    // no callbacks, so its owner binds again.
    Animation(const Animation& other);
    Animation& operator=(const Animation&) = delete;
    ~Animation();

    // Runs the data script `scriptName` from `package` in a fresh Lua state and reads the table
    // `Animation` of the global table `tableName` (or the global `Animation` when tableName is
    // empty). Appends to the frames already present. False when the script, the table,
    // "Animation" or "Frames" is missing or a frame entry is not a table; frames read before the
    // failure stay. A track value missing from a later frame than the first is fatal.
    bool loadFromLua(const std::string& tableName, const std::string& scriptName,
                     const std::string& package);
    // Appends the frames of the table `Animation` in the script's current table (a global at
    // depth 0); the script is left at the table it was on.
    bool readFromTable(LuaScript& script);

    // Binds *variable to the track `name`, creating it when absent. Vector2 and Color tracks
    // interpolate, Rect tracks step; float tracks interpolate when `interpolate` is set.
    template <class T> void bindParameter(const std::string& name, T* variable);
    void bindParameter(const std::string& name, float* variable, bool interpolate);

    // The key of frame `frame` of the first track named `name`.
    template <class T> T& getKeyValue(const std::string& name, unsigned frame);

    // The first track named `name` takes ownership of `callback` and calls it after each of its
    // evaluations. Without such a track the callback is deleted and nothing else happens.
    void addTrackCallback(const std::string& name, IFunction* callback);

    // Appends a frame; every track repeats its last key for it (set new keys with getKeyValue).
    void addFrame(float duration);
    // Removes every frame and key; time, flags, bindings and callbacks stay.
    void clearFrames();
    void enableSmoothing();

    // Advances the clock by speed * dt and writes every track's value for the new time into
    // the bound variables, running each track's callbacks right after that track.
    void update(float dt);

    unsigned getFrameIndex() const;
    bool isPlaying() const;
    bool isFinished() const;

    unsigned getFrameCount() const { return static_cast<unsigned>(mFrameDurations.size()); }
    float getFrameDuration(unsigned frame) const { return mFrameDurations.at(frame); }
    float getLoopCoefficient(unsigned frame) const { return mLoopCoefficients.at(frame); }
    float getTotalLength() const { return mTotalLength; }
    size_t getTrackCount() const { return mTracks.size(); }

    // Play state, read and written directly by owners.
    float mTime = 0.0f;
    bool mLooped = false;
    bool mPlaying = true;
    float mSpeed = 1.0f;
    // A play range is in force when mRangeStart >= 0; mRangeEnd < mRangeStart plays it backwards.
    float mRangeStart = -1.0f;
    float mRangeEnd = -1.0f;

private:
    IContainer* findTrack(const std::string& name) const;
    template <class T> Container<T>& trackOfType(const std::string& name, IContainer* track);
    [[noreturn]] static void raiseTrackTypeError(const std::string& name);
    [[noreturn]] static void raiseMissingTrackError();
    [[noreturn]] static void raiseBadFrameError();

    std::vector<std::unique_ptr<IContainer>> mTracks;
    std::vector<float> mFrameDurations;
    std::vector<float> mLoopCoefficients;
    float mTotalLength = 0.0f;
    bool mSmoothing = false;
};

} // namespace VX

#include "render/animation_tracks.h"
