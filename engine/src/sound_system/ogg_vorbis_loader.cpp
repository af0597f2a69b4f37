/*
 * Plays the part of a file system for vorbisfile, which decodes Ogg Vorbis from a block of memory
 * through four callbacks. load reads a packaged file whole and hands it to openMemory, which opens
 * the stream, checks it and stores its channels, rate and length. readFrames then seeks and
 * decodes on demand, with vorbisfile pulling compressed bytes through readCallback and
 * seekCallback. All callbacks share the position in mMemory, so the loader must stay where it is
 * and keep those bytes while the stream is open.
 */
#include "sound_system/ogg_vorbis_loader.h"

#include <cstring>
#include <limits>

#include "sound_system/sound_desc.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/log_system.h"

namespace VX {

OggVorbisLoader::OggVorbisLoader() {
    std::memset(&mFile, 0, sizeof(mFile));
}

OggVorbisLoader::~OggVorbisLoader() {
    close();
}

// mOpen guards ov_clear, so calling this twice or before any open is harmless. The compressed
// bytes stay in mMemory; openMemory replaces or drops them.
void OggVorbisLoader::close() {
    if (mOpen) {
        ov_clear(&mFile);
        mOpen = false;
    }
    mChannels = 0;
    mSampleRate = 0;
    mTotalFrames = 0;
}

// The previous sound is closed before anything can fail, so a failed load leaves the loader closed
// and not on the old sound.
bool OggVorbisLoader::load(const SoundDesc& desc) {
    close();
    const char* name = desc.fileName.c_str();
    FileSystem* fileSystem = FileSystem::getSingletonPtr();
    std::unique_ptr<File> file(fileSystem ? fileSystem->openFile("default", desc.fileName)
                                          : nullptr);
    if (!file) {
        logMessage("WARNING. Sound not found %s", name);
        return false;
    }
    // A negative size counts as 0. An empty file then passes the read check and is turned down by
    // openMemory, as it holds no Vorbis headers.
    const int32_t size = file->size() > 0 ? file->size() : 0;
    auto data = std::make_unique<uint8_t[]>(static_cast<size_t>(size));
    const int32_t got = readFully(*file, data.get(), size);
    file.reset();
    if (got < size) {
        logMessage("WARNING: Sound %s could not be read", name);
        return false;
    }
    return openMemory(std::move(data), static_cast<uint32_t>(size), name);
}

bool OggVorbisLoader::openMemory(std::unique_ptr<uint8_t[]> data, uint32_t size, const char* name) {
    // The old stream must be closed before its bytes are replaced, because vorbisfile holds a
    // pointer to mMemory.
    close();
    mMemory.data = std::move(data);
    mMemory.size = mMemory.data ? size : 0;
    mMemory.position = 0;

    const ov_callbacks callbacks = {&readCallback, &seekCallback, &closeCallback, &tellCallback};
    if (ov_open_callbacks(&mMemory, &mFile, nullptr, 0, callbacks) != 0) {
        // vorbisfile has already cleared the handle.
        std::memset(&mFile, 0, sizeof(mFile));
        mMemory = {};
        logMessage("WARNING: Sound %s is not an Ogg Vorbis file", name);
        return false;
    }
    mOpen = true;

    const vorbis_info* info = ov_info(&mFile, -1);
    // The link number -1 asks for the length of the whole stream, all chained parts together.
    const ogg_int64_t total = ov_pcm_total(&mFile, -1);
    // The decode area and the buffer formats know mono and stereo only; a negative total is an
    // error code and would otherwise turn into billions of frames.
    if (!info || (info->channels != 1 && info->channels != 2)) {
        logMessage("WARNING: Sound %s has %i channels; only mono and stereo are played", name,
                   info ? info->channels : 0);
        close();
        mMemory = {};
        return false;
    }
    // The length must fit mTotalFrames. An error such as OV_EINVAL (-131) would become 4294967165
    // frames if cast unchecked.
    if (total <= 0 || total > static_cast<ogg_int64_t>(std::numeric_limits<uint32_t>::max()) ||
        info->rate <= 0) {
        logMessage("WARNING: Sound %s has a bad length (%lli frames)", name,
                   static_cast<long long>(total));
        close();
        mMemory = {};
        return false;
    }
    // Set only after every check has passed, so a rejected stream reports 0 for all three.
    mChannels = static_cast<uint32_t>(info->channels);
    mSampleRate = static_cast<uint32_t>(info->rate);
    mTotalFrames = static_cast<uint32_t>(total);
    return true;
}

uint32_t OggVorbisLoader::readFrames(uint32_t first, uint32_t count, uint8_t* out,
                                     uint32_t capacity) {
    if (!mOpen || !out) {
        return 0;
    }
    ov_pcm_seek(&mFile, first);
    // Two bytes per sample, computed in 64 bits so that a large count cannot wrap. 1000 stereo
    // frames want 4000 bytes; with a capacity of 2048 only 2048 are asked for.
    const uint64_t wanted = uint64_t(mChannels) * count * 2;
    uint32_t remaining = static_cast<uint32_t>(wanted < capacity ? wanted : capacity);
    uint32_t total = 0;
    int bitstream = 0;
    while (remaining > 0) {
        // One call may return far less than asked, hence the loop. The arguments 0, 2, 1 select
        // little-endian, 16-bit, signed samples.
        const long got = ov_read(&mFile, reinterpret_cast<char*>(out), static_cast<int>(remaining),
                                 0, 2, 1, &bitstream);
        if (got <= 0) {
            break;
        }
        out += got;
        total += static_cast<uint32_t>(got);
        remaining -= static_cast<uint32_t>(got);
    }
    return total;
}

// Copies whole items only, as fread does. With 10 bytes left, a request for 5 items of 4 bytes
// gives 2 items and moves the position by 8. Dividing what is left avoids an overflow in itemSize
// * itemCount.
size_t OggVorbisLoader::readCallback(void* dest, size_t itemSize, size_t itemCount, void* source) {
    auto* file = static_cast<MemoryFile*>(source);
    if (!dest || !file || itemSize == 0) {
        return 0;
    }
    const size_t left = file->size - file->position;
    size_t items = itemCount;
    if (itemCount > left / itemSize) {
        items = left / itemSize;
    }
    const size_t bytes = items * itemSize;
    if (bytes > 0) {
        std::memcpy(dest, file->data.get() + file->position, bytes);
    }
    file->position += static_cast<uint32_t>(bytes);
    return items;
}

// Accepts targets from 0 to size, the end included, since vorbisfile seeks there to learn the
// length. In a file of 100 bytes at position 40, SEEK_CUR takes offsets from -40 to 60. A refused
// seek leaves the position alone, which keeps it within the size as readCallback's subtraction
// requires.
int OggVorbisLoader::seekCallback(void* source, ogg_int64_t offset, int origin) {
    auto* file = static_cast<MemoryFile*>(source);
    if (!file) {
        return -1;
    }
    ogg_int64_t base = 0;
    switch (origin) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = file->position;
        break;
    case SEEK_END:
        base = file->size;
        break;
    default:
        return -1;
    }
    // Checked before adding so that a huge offset cannot overflow.
    if (offset < -base || offset > static_cast<ogg_int64_t>(file->size) - base) {
        return -1;
    }
    file->position = static_cast<uint32_t>(base + offset);
    return 0;
}

int OggVorbisLoader::closeCallback(void* source) {
    // The bytes belong to the loader.
    return source ? 0 : -1;
}

// After a seek to the end this gives vorbisfile the file's length.
long OggVorbisLoader::tellCallback(void* source) {
    auto* file = static_cast<MemoryFile*>(source);
    return file ? static_cast<long>(file->position) : -1;
}

} // namespace VX
