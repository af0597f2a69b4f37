#pragma once
// Ogg Vorbis encoding of float samples through libvorbisenc. The stream serial number is given
// by the caller and no tags are written, so equal samples encode to equal bytes.
#include <cstdint>
#include <vector>

namespace soundgen {

// samples: interleaved, -1..1. quality: VBR quality -0.1 .. 1.0. Throws std::runtime_error.
std::vector<uint8_t> encodeVorbis(const std::vector<float>& samples, int channels, int sampleRate,
                                  float quality, int serial);

}  // namespace soundgen
