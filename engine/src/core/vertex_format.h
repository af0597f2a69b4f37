#pragma once
// The configuration's vertex-format word: one bit per vertex attribute, in the order the
// attributes are laid out. The renderer derives the offsets, the stride, the device format code
// and the shader declaration from it (render/render_data.h).
#include <cstdint>

namespace VX {

enum VertexFormatBit : std::uint32_t {
    VF_POSITION = 0x1,   // three floats
    VF_NORMAL = 0x2,     // three floats
    VF_DIFFUSE = 0x4,    // packed Color
    VF_SPECULAR = 0x8,   // packed Color
    VF_TEXCOORD0 = 0x10, // two floats each, sets 0 to 7 up to 0x800
};

// The engine's own word (21): position, diffuse, set 0; a 24-byte vertex.
inline constexpr std::uint32_t kEngineVertexFormat = VF_POSITION | VF_DIFFUSE | VF_TEXCOORD0;
// The game's word (23), set before the device exists: the engine's plus a normal; 36 bytes.
inline constexpr std::uint32_t kGameVertexFormat = kEngineVertexFormat | VF_NORMAL;

} // namespace VX
