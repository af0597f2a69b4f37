/*
 * Turns one chunk of a resource's stream into an OpenAL buffer and deletes that buffer when the
 * last reference goes. load() decodes into a temporary area and hands the bytes to upload(), which
 * sets mCreated only once the samples are in. The loader, and with it the rate and channel count,
 * comes from the owner, so without an owner set by init() nothing is loaded.
 */
#include "sound_system/sound_buffer_oal.h"

#include <AL/al.h>

#include "sound_system/ogg_vorbis_loader.h"
#include "sound_system/sound_device_oal.h"
#include "sound_system/sound_resource.h"

namespace VX {

void SoundBuffer::init(SoundResource* owner, uint32_t firstFrame, uint32_t frameCount) {
    mOwner = owner;
    mFirstFrame = firstFrame;
    mFrameCount = frameCount;
}

SoundBuffer::~SoundBuffer() {
    if (mCreated) {
        deleteBuffer();
    }
}

void SoundBuffer::load() {
    OggVorbisLoader* loader = mOwner ? mOwner->getLoader() : nullptr;
    if (!loader) {
        return;
    }
    // 8192 * 2 * 2 = 32768 bytes of stack; alBufferData copies the samples, so the area may vanish
    // on return.
    uint8_t area[kMaxChunkBytes];
    const uint32_t bytes = decode(area);
    upload(area, bytes, loader->getSampleRate(), loader->getChannels());
}

uint32_t SoundBuffer::decode(uint8_t* area) const {
    OggVorbisLoader* loader = mOwner ? mOwner->getLoader() : nullptr;
    if (!loader) {
        return 0;
    }
    // Sized from the channel count, so that no stream can decode past the area.
    const uint32_t capacity = kChunkFrames * 2 * loader->getChannels();
    // Mono gives a capacity of 16384 bytes and stereo 32768; the cap takes effect above two
    // channels.
    return loader->readFrames(mFirstFrame, mFrameCount, area,
                              capacity < kMaxChunkBytes ? capacity : kMaxChunkBytes);
}

void SoundBuffer::upload(const void* samples, uint32_t byteCount, uint32_t sampleRate,
                         uint32_t channels) {
    ALuint name = 0;
    alGenBuffers(1, &name);
    if (checkOpenALError(__FILE__, __LINE__)) {
        return;
    }
    const ALenum format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    alBufferData(name, format, samples, static_cast<ALsizei>(byteCount),
                 static_cast<ALsizei>(sampleRate));
    if (checkOpenALError(__FILE__, __LINE__)) {
        // A buffer without its samples would be queued as silence and never filled again.
        alDeleteBuffers(1, &name);
        checkOpenALError(__FILE__, __LINE__);
        return;
    }
    mBuffer = name;
    mByteSize = byteCount;
    mCreated = true;
}

void SoundBuffer::release() {
    --mReferences;
    // A chunk whose upload failed has no buffer, so its last release only lowers the count.
    if (mReferences == 0 && mCreated) {
        deleteBuffer();
    }
}

void SoundBuffer::deleteBuffer() {
    alDeleteBuffers(1, &mBuffer);
    checkOpenALError(__FILE__, __LINE__);
    mBuffer = 0;
    mByteSize = 0;
    mCreated = false;
}

} // namespace VX
