#pragma once

#include <cstdint>

namespace VX {

class SoundResource;

// One playing sound: an OpenAL source that streams its resource through a queue of at most two
// chunk buffers. Looped resources loop by re-queueing their chunks, never by source looping.
// Lives in a record of the sound manager's pool and is used only under the manager's lock with
// the manager's OpenAL context current. Any OpenAL error is logged; in play, update and stop the
// first one ends the call and the next update tries again.
class Sound {
public:
    // Generates and configures the source and applies volume factor 1.0. The resource is not owned.
    explicit Sound(SoundResource* resource);

    // (Re)starts playback from the first chunk; nothing plays for a resource without chunks.
    void play();
    // One streaming step: unqueues played chunks and keeps two queued; restarts a source that ran
    // dry.
    void update();
    // Stops the source and empties its queue; does not mark the sound stopped.
    void stop();
    // Stores the factor and sets the source gain from the activity, group and resource volumes.
    void setVolume(float factor);
    bool isPlaying();
    // Stops the sound, marks it stopped and deletes its source.
    Sound& releaseSource();

    uint32_t getSource() const { return mSource; }
    SoundResource* getResource() const { return mResource; }
    int32_t getLastChunk() const { return mLastChunk; }
    float getVolume() const { return mVolume; }
    bool isStopped() const { return mStopped; }
    void setStopped(bool stopped) { mStopped = stopped; }
    bool hasSource() const { return mSourceCreated; }
    uint32_t getUpdateCount() const { return mUpdateCount; }
    void setUpdateCount(uint32_t count) { mUpdateCount = count; }

private:
    bool queueChunk(int32_t index);
    void releaseBuffer(uint32_t alBuffer);

    // The first word doubles as the pool's free-list link while the record is free.
    uint32_t mSource = 0;
    SoundResource* mResource = nullptr;
    int32_t mLastChunk = -1;
    float mVolume = 1.0f;
    bool mStopped = false;
    bool mSourceCreated = false;
    uint32_t mUpdateCount = 0;
};

} // namespace VX
