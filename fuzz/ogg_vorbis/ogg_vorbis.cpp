// Feeds arbitrary bytes to the Ogg Vorbis sound loader as if they were a sound file, builds the
// chunk table and decodes the chunks a sound would queue first and last.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "sound_system/ogg_vorbis_loader.h"
#include "sound_system/sound_buffer_oal.h"
#include "sound_system/sound_resource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) {
        return 0;
    }
    auto bytes = std::make_unique<uint8_t[]>(size);
    if (size > 0) {
        std::memcpy(bytes.get(), data, size);
    }
    auto loader = std::make_unique<VX::OggVorbisLoader>();
    loader->openMemory(std::move(bytes), static_cast<uint32_t>(size), "fuzz");
    VX::SoundResource resource(VX::SoundDesc{}, std::move(loader));

    const uint32_t count = resource.getChunkCount();
    // Exactly the area a chunk decodes into, on the heap so that an overrun shows.
    std::vector<uint8_t> area(VX::SoundBuffer::kMaxChunkBytes);
    const uint32_t chunks[] = {0, 1, count > 0 ? count - 1 : 0};
    for (uint32_t index : chunks) {
        if (VX::SoundBuffer* chunk = resource.getBuffer(index)) {
            const uint32_t bytesDecoded = chunk->decode(area.data());
            if (bytesDecoded > area.size()) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
