/*
 * Streams one resource through one OpenAL source, with about two chunks queued at a time. play()
 * queues the first chunks, update() replaces the processed ones and restarts a source that ran
 * dry, and stop() empties the queue. Each queue entry holds one reference to its chunk, taken in
 * queueChunk() and given back after the unqueue. mLastChunk remembers the stream position between
 * these calls. After releaseSource() the object remains, but play(), update() and setVolume()
 * return at once.
 */
#include "sound_system/sound_oal.h"

#include <AL/al.h>

#include "sound_system/sound_buffer_oal.h"
#include "sound_system/sound_device_oal.h"
#include "sound_system/sound_manager.h"
#include "sound_system/sound_resource.h"

namespace VX {

#define VX_AL_CHECK() checkOpenALError(__FILE__, __LINE__)

Sound::Sound(SoundResource* resource) : mResource(resource) {
    alGenSources(1, &mSource);
    VX_AL_CHECK();
    const ALfloat zero[3] = {0.0f, 0.0f, 0.0f};
    alSourcef(mSource, AL_PITCH, 1.0f);
    VX_AL_CHECK();
    alSourcefv(mSource, AL_POSITION, zero);
    VX_AL_CHECK();
    alSourcefv(mSource, AL_VELOCITY, zero);
    VX_AL_CHECK();
    alSourcei(mSource, AL_LOOPING, AL_FALSE);
    VX_AL_CHECK();
    // Must be set before setVolume, which returns early without it.
    mSourceCreated = true;
    setVolume(1.0f);
}

// Appends one chunk to the source's queue, decoding it if no other entry has it loaded. mLastChunk
// moves only on success, so after a failure the next update tries the same chunk.
bool Sound::queueChunk(int32_t index) {
    SoundBuffer* chunk = mResource->getBuffer(static_cast<uint32_t>(index));
    if (!chunk) {
        return false;
    }
    chunk->addReference();
    if (!chunk->isCreated()) {
        chunk->load();
    }
    // A chunk whose upload failed is not queued: the next step retries it.
    if (!chunk->isCreated()) {
        // Gives back the reference taken above; there is no buffer to delete here.
        chunk->release();
        return false;
    }
    const ALuint name = chunk->getBuffer();
    alSourceQueueBuffers(mSource, 1, &name);
    if (VX_AL_CHECK()) {
        // If this was the only reference, the buffer just loaded is deleted again.
        chunk->release();
        return false;
    }
    mLastChunk = index;
    return true;
}

void Sound::releaseBuffer(uint32_t alBuffer) {
    if (SoundBuffer* chunk = mResource->findBuffer(alBuffer)) {
        chunk->release();
    }
}

void Sound::play() {
    if (!mSourceCreated) {
        return;
    }
    // Empties the queue, so a repeated play starts from the first chunk.
    stop();
    const uint32_t count = mResource->getChunkCount();
    if (count == 0) {
        return;
    }
    mLastChunk = -1;
    for (int32_t i = 0; i < (count >= 2 ? 2 : 1); ++i) {
        if (!queueChunk(i)) {
            // If only the second chunk fails, the first stays queued, and a later update starts
            // the source.
            return;
        }
    }
    alSourcePlay(mSource);
    VX_AL_CHECK();
    setVolume(mVolume);
}

void Sound::update() {
    if (!mSourceCreated || mStopped || mResource->getChunkCount() == 0) {
        return;
    }
    const int32_t count = static_cast<int32_t>(mResource->getChunkCount());

    ALint processed = 0;
    alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
    if (VX_AL_CHECK()) {
        return;
    }
    for (ALint i = 0; i < processed; ++i) {
        ALuint name = 0;
        alSourceUnqueueBuffers(mSource, 1, &name);
        if (VX_AL_CHECK()) {
            return;
        }
        // Released only after the unqueue, because OpenAL refuses to delete a buffer still
        // attached to a source.
        releaseBuffer(name);
    }

    ALint queued = 0;
    alGetSourcei(mSource, AL_BUFFERS_QUEUED, &queued);
    if (VX_AL_CHECK()) {
        return;
    }
    // Tops the queue up to two entries. With three chunks and mLastChunk 2, next is 3: a looped
    // sound wraps to 3 % 3 = 0, any other stops queueing. A looped sound of one chunk queues that
    // chunk twice, with two references.
    for (ALint i = queued; i < 2; ++i) {
        int32_t next = mLastChunk + 1;
        if (!mResource->isLooped() && next >= count) {
            break; // running out
        }
        next %= count;
        if (!queueChunk(next)) {
            return;
        }
    }

    ALint state = 0;
    alGetSourcei(mSource, AL_SOURCE_STATE, &state);
    if (VX_AL_CHECK()) {
        return;
    }
    // Read again, since the loop above may have added entries.
    alGetSourcei(mSource, AL_BUFFERS_QUEUED, &queued);
    if (VX_AL_CHECK()) {
        return;
    }
    // The source ran dry between two updates.
    if (state != AL_PLAYING && queued > 0) {
        alSourcePlay(mSource);
        VX_AL_CHECK();
    }
}

// Stops the source, takes back its buffers and rewinds. The source must exist.
void Sound::stop() {
    ALint state = 0;
    alGetSourcei(mSource, AL_SOURCE_STATE, &state);
    if (VX_AL_CHECK()) {
        return;
    }
    // Stopping an initial or paused source too makes every queued buffer processed.
    if (state != AL_STOPPED) {
        alSourceStop(mSource);
        if (VX_AL_CHECK()) {
            return;
        }
    }

    // OpenAL does not delete a buffer that a source still refers to, so the chunks are released
    // only after the source has let go of them.
    SoundBuffer* held[2] = {nullptr, nullptr};
    int heldCount = 0;
    const auto unqueue = [&](ALenum which) {
        ALint n = 0;
        alGetSourcei(mSource, which, &n);
        if (VX_AL_CHECK()) {
            return false;
        }
        for (ALint i = 0; i < n; ++i) {
            ALuint name = 0;
            alSourceUnqueueBuffers(mSource, 1, &name);
            if (VX_AL_CHECK()) {
                return false;
            }
            SoundBuffer* chunk = mResource->findBuffer(name);
            if (chunk && heldCount < 2) {
                // Two places match the two entries that play() and update() keep queued.
                held[heldCount++] = chunk;
            } else if (chunk) {
                chunk->release();
            }
        }
        return true;
    };
    const bool emptied = unqueue(AL_BUFFERS_PROCESSED) && unqueue(AL_BUFFERS_QUEUED);
    if (emptied) {
        // Rewinds, so the next chunk to be queued is 0.
        mLastChunk = -1;
        alSourcei(mSource, AL_BUFFER, 0);
        VX_AL_CHECK();
    }
    for (int i = 0; i < heldCount; ++i) {
        held[i]->release();
    }
}

// Stores the factor and sets the source gain to activity * group * resource * factor, held to
// 0..1. For example, 1.0 * 0.5 * 0.8 * 0.6 gives 0.24. The manager singleton must exist, even
// while a Sound is being constructed.
void Sound::setVolume(float factor) {
    if (!mSourceCreated) {
        return;
    }
    mVolume = factor;
    float groupVolume = 1.0f;
    float activity = 1.0f;
    {
        SoundManager& manager = *SoundManager::getSingleton();
        ScopedLock lock(manager.getMutex());
        activity = getApplicationActivityGain();
        groupVolume = manager.getGroupVolume(mResource->getGroup());
    }
    float gain = activity * groupVolume * mResource->getVolume() * factor;
    // Also catches a NaN from a bad volume.
    if (!(gain > 0.0f)) {
        gain = 0.0f;
    } else if (gain > 1.0f) {
        gain = 1.0f;
    }
    alSourcef(mSource, AL_GAIN, gain);
    VX_AL_CHECK();
}

bool Sound::isPlaying() {
    if (!mSourceCreated || mStopped) {
        return false;
    }
    // A looped sound counts as playing until it is stopped, even if its source has run dry.
    if (mResource->isLooped()) {
        return true;
    }
    ALint state = 0;
    ALint queued = 0;
    alGetSourcei(mSource, AL_SOURCE_STATE, &state);
    VX_AL_CHECK();
    alGetSourcei(mSource, AL_BUFFERS_QUEUED, &queued);
    VX_AL_CHECK();
    // Entries still queued on a halted source mean that it ran dry, and update() can restart it.
    return state == AL_PLAYING || queued > 0;
}

// Safe to repeat: the flag makes a second call do nothing. stop() runs first, so the chunk
// references are returned while the source can still be unqueued.
Sound& Sound::releaseSource() {
    if (mSourceCreated) {
        stop();
        VX_AL_CHECK();
        mStopped = true;
        alDeleteSources(1, &mSource);
        VX_AL_CHECK();
        mSourceCreated = false;
    }
    return *this;
}

} // namespace VX
