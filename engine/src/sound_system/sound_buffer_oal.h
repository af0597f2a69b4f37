#pragma once

#include <cstdint>

namespace VX {

class SoundResource;

// One chunk of a sound resource: at most kChunkFrames sample frames that become an OpenAL buffer
// only while some source has the chunk queued. References count those queue entries; the last
// release deletes the OpenAL buffer, and the next queueing decodes the chunk again.
// Used under the sound manager's lock with a current OpenAL context.
class SoundBuffer {
public:
    static constexpr uint32_t kChunkFrames = 8192;
    // 8192 stereo frames of 16-bit samples.
    static constexpr uint32_t kMaxChunkBytes = kChunkFrames * 2 * 2;

    SoundBuffer() = default;
    ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // Places a fresh chunk in its resource's stream.
    void init(SoundResource* owner, uint32_t firstFrame, uint32_t frameCount);
    // Decodes the chunk from the owner's loader and uploads it.
    void load();
    // Decodes the chunk into `area` of kMaxChunkBytes; returns the bytes decoded.
    uint32_t decode(uint8_t* area) const;
    // Creates the OpenAL buffer and fills it with 16-bit samples. On an OpenAL error the buffer is
    // deleted again and the chunk stays not created, so the next queueing retries.
    void upload(const void* samples, uint32_t byteCount, uint32_t sampleRate, uint32_t channels);
    // One reference less; at 0 a created buffer is deleted.
    void release();
    void addReference() { ++mReferences; }

    uint32_t getBuffer() const { return mBuffer; }
    SoundResource* getOwner() const { return mOwner; }
    bool isCreated() const { return mCreated; }
    uint32_t getFirstFrame() const { return mFirstFrame; }
    uint32_t getFrameCount() const { return mFrameCount; }
    int32_t getReferences() const { return mReferences; }
    uint32_t getByteSize() const { return mByteSize; }

private:
    void deleteBuffer();

    uint32_t mBuffer = 0;
    SoundResource* mOwner = nullptr;
    bool mCreated = false;
    uint32_t mFirstFrame = 0;
    uint32_t mFrameCount = 0;
    int32_t mReferences = 0;
    uint32_t mByteSize = 0;
};

} // namespace VX
