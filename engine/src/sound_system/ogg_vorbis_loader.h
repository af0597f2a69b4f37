#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <vorbis/vorbisfile.h>

namespace VX {

struct SoundDesc;

// Decoder state of one Ogg Vorbis sound: the whole compressed file is kept in memory and decoded
// on demand, a range of sample frames at a time, into 16-bit signed little-endian interleaved PCM.
// Only mono and stereo streams of at least one frame are accepted; anything else fails to load.
// Not thread-safe: one thread at a time (the sound manager's lock).
class OggVorbisLoader {
public:
    OggVorbisLoader();
    ~OggVorbisLoader();
    OggVorbisLoader(const OggVorbisLoader&) = delete;
    OggVorbisLoader& operator=(const OggVorbisLoader&) = delete;

    // Reads desc.fileName from the package "default" and opens it. False (and logged) when the
    // file is missing or is no usable Ogg Vorbis stream.
    bool load(const SoundDesc& desc);

    // Takes ownership of `size` bytes of an Ogg Vorbis file and opens them; `name` is for log
    // lines. False (and logged) when the bytes are no usable stream; the loader is then closed.
    bool openMemory(std::unique_ptr<uint8_t[]> data, uint32_t size, const char* name);

    // Decodes `count` frames starting at frame `first` into `out`, writing at most `capacity`
    // bytes. Returns the bytes written; fewer than asked at a decode error or the stream's end.
    uint32_t readFrames(uint32_t first, uint32_t count, uint8_t* out, uint32_t capacity);

    bool isOpen() const { return mOpen; }
    uint32_t getChannels() const { return mChannels; }
    uint32_t getSampleRate() const { return mSampleRate; }
    uint32_t getTotalFrames() const { return mTotalFrames; }

    // The in-memory file as vorbisfile's data source.
    struct MemoryFile {
        std::unique_ptr<uint8_t[]> data;
        uint32_t size = 0;
        uint32_t position = 0;
    };

    static size_t readCallback(void* dest, size_t itemSize, size_t itemCount, void* source);
    static int seekCallback(void* source, ogg_int64_t offset, int origin);
    static int closeCallback(void* source);
    static long tellCallback(void* source);

private:
    void close();

    OggVorbis_File mFile;
    bool mOpen = false;
    MemoryFile mMemory;
    uint32_t mChannels = 0;
    uint32_t mSampleRate = 0;
    uint32_t mTotalFrames = 0;
};

} // namespace VX
