#pragma once

#include <cstdint>
#include <memory>

#include "sound_system/sound_desc.h"

namespace VX {

class OggVorbisLoader;
class SoundBuffer;

// One loaded Ogg Vorbis sound: the compressed file in memory and its chunk table. A file that is
// missing or cannot be used leaves the resource with no chunks; its sounds then play silence.
// Owned by the sound manager; used under its lock. The destructor needs the OpenAL context that
// created the chunks' buffers to be current.
class SoundResource {
public:
    // Loads desc.fileName from the package "default" (blocking file read and decoder set-up).
    explicit SoundResource(const SoundDesc& desc);
    // Takes a loader that was opened already (from bytes in memory); a closed one gives no chunks.
    SoundResource(const SoundDesc& desc, std::unique_ptr<OggVorbisLoader> loader);
    ~SoundResource();
    SoundResource(const SoundResource&) = delete;
    SoundResource& operator=(const SoundResource&) = delete;

    void load(const SoundDesc& desc);

    // The chunk, or null when the index is not below the chunk count.
    SoundBuffer* getBuffer(uint32_t index);
    // The first chunk whose OpenAL buffer has this name, or null.
    SoundBuffer* findBuffer(uint32_t alBuffer);

    OggVorbisLoader* getLoader() const { return mLoader.get(); }
    uint32_t getChunkCount() const { return mChunkCount; }
    int32_t getGroup() const { return mGroup; }
    float getVolume() const { return mVolume; }
    bool isLooped() const { return mLooped; }
    // Scene sound nodes loop their resource as their timeline loops (under the manager's lock).
    void setLooped(bool looped) { mLooped = looped; }
    uint32_t getPriority() const { return mPriority; }
    int32_t getUsers() const { return mUsers; }
    void addUser() { ++mUsers; }
    void removeUser() { --mUsers; }

private:
    void adopt(std::unique_ptr<OggVorbisLoader> loader);

    std::unique_ptr<OggVorbisLoader> mLoader;
    std::unique_ptr<SoundBuffer[]> mChunks;
    uint32_t mChunkCount = 0;
    int32_t mGroup = 0;
    float mVolume = 1.0f;
    bool mLooped = false;
    uint32_t mPriority = 0;
    int32_t mUsers = 0;
};

} // namespace VX
