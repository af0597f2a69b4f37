#pragma once
// The unit of geometry every drawing part hands to the renderer: vertices in the configured vertex
// format, the textures to draw them with, and the draw state the batching compares. Also the
// vertex format itself: attribute offsets, stride, vertex-format code and shader declaration, all
// derived from the configuration's vertex-format word.
//
// Threads: a render data belongs to its owner's thread; drawing happens on the main thread. The
// stride and offsets are process-wide and follow the configured word, which is set before the
// render device exists.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/vertex_format.h"
#include "platform/device/device_types.h"

namespace VX {

class Texture;

// The vertices of a render data: count x stride bytes, with the stride at allocation time.
struct VertexArray {
    std::vector<uint8_t> bytes;
    uint32_t count = 0;
};

class RenderData {
public:
    enum PrimitiveKind : int32_t { Quads = 0, Lines = 1 };
    enum BlendMode : int32_t { BlendAlpha = 0, BlendColor = 1, BlendAdd = 2, BlendKeep = 3 };
    enum AddressMode : int32_t { AddressWrap = 0, AddressMirror = 1, AddressClamp = 2 };

    RenderData() = default;
    // Copies the vertices (the source must have a vertex array) and the texture list, adding one
    // reference per texture.
    RenderData(const RenderData& other);
    RenderData& operator=(const RenderData&) = delete;
    // Releases the textures, then frees the vertices.
    virtual ~RenderData();

    // Hands every entry, in list order, to the texture manager's releaseTexture; empties the list.
    void releaseTextures();
    // Appends every non-null texture of the other list, adding one reference each.
    void addTexturesFrom(const RenderData& other);
    // A vertex array of count vertices at the current stride, zero-filled (replaces any old one).
    void allocateVertices(uint32_t count);
    uint32_t getVertexCount() const { return mVertexArray ? mVertexArray->count : 0; }

    std::unique_ptr<VertexArray> mVertexArray;
    // Each non-null entry holds one reference. Only the first is bound; all must be ready to draw.
    std::vector<Texture*> mTextures;
    int32_t mPrimitiveKind = Quads;
    int32_t mBlendMode = BlendAlpha;
    int32_t mFlag = 1;  // copied along, never read by the renderer
    int32_t mAddressMode = AddressWrap;
};

// The stride of the configured vertex format; keeps the attribute offsets current. A word of 0
// gives 0 and is recomputed on every call.
uint32_t getVertexStride();
// Offset of an attribute (one VertexFormatBit, or VF_TEXCOORD0 << n), valid after getVertexStride;
// absent attributes have the offset they would have.
uint32_t getVertexAttributeOffset(uint32_t bit);
void setVertexAttributeOffset(uint32_t bit, uint32_t offset);
// The device vertex-format code of the configured word.
uint32_t vertexFormatToFVF();
uint32_t vertexFormatToFVF(uint32_t word);
// The vertex-shader input declaration of a word; false for words other than the engine's and
// the game's.
bool vertexShaderDeclaration(uint32_t word, std::vector<gfx::DeclElement>* out);
// The configured word (the configuration's, or kEngineVertexFormat without one).
uint32_t getConfiguredVertexFormat();

} // namespace VX
