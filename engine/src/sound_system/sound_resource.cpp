/*
 * Turns a sound description into a table of SoundBuffer chunks over one Ogg Vorbis loader. Both
 * constructors end in adopt, which takes over the loader, derives the chunk count from its frame
 * total and gives each chunk its frame range. The two lookups then find a chunk by index or by
 * OpenAL buffer name.
 */
#include "sound_system/sound_resource.h"

#include "sound_system/ogg_vorbis_loader.h"
#include "sound_system/sound_buffer_oal.h"

namespace VX {

SoundResource::SoundResource(const SoundDesc& desc)
    : mGroup(desc.group), mVolume(desc.volume), mLooped(desc.looped),
      mPriority(static_cast<uint32_t>(desc.priority)) {
    load(desc);
}

SoundResource::SoundResource(const SoundDesc& desc, std::unique_ptr<OggVorbisLoader> loader)
    : mGroup(desc.group), mVolume(desc.volume), mLooped(desc.looped),
      mPriority(static_cast<uint32_t>(desc.priority)) {
    adopt(std::move(loader));
}

// The chunks go first: their buffers are deleted before the loader they were decoded from.
SoundResource::~SoundResource() {
    mChunks.reset();
    mLoader.reset();
}

void SoundResource::load(const SoundDesc& desc) {
    auto loader = std::make_unique<OggVorbisLoader>();
    if (!loader->load(desc)) {
        // A failed load passes null on, so adopt still drops the old chunks and leaves an empty
        // table.
        loader.reset();
    }
    adopt(std::move(loader));
}

void SoundResource::adopt(std::unique_ptr<OggVorbisLoader> loader) {
    mChunks.reset();
    mChunkCount = 0;
    mLoader = std::move(loader);
    if (!mLoader || !mLoader->isOpen()) {
        return;
    }
    // Rounds up without adding to the total first, which could overflow: two and a half chunks of
    // frames give a count of 3, the last chunk holding the remaining half. A total of zero gives
    // no chunks.
    const uint32_t total = mLoader->getTotalFrames();
    const uint32_t count =
        total / SoundBuffer::kChunkFrames + (total % SoundBuffer::kChunkFrames ? 1 : 0);
    mChunks = std::make_unique<SoundBuffer[]>(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t first = i * SoundBuffer::kChunkFrames;
        const uint32_t left = total - first;
        mChunks[i].init(this, first,
                        left < SoundBuffer::kChunkFrames ? left : SoundBuffer::kChunkFrames);
    }
    mChunkCount = count;
}

SoundBuffer* SoundResource::getBuffer(uint32_t index) {
    return index < mChunkCount ? &mChunks[index] : nullptr;
}

SoundBuffer* SoundResource::findBuffer(uint32_t alBuffer) {
    for (uint32_t i = 0; i < mChunkCount; ++i) {
        if (mChunks[i].isCreated() && mChunks[i].getBuffer() == alBuffer) {
            return &mChunks[i];
        }
    }
    return nullptr;
}

} // namespace VX
