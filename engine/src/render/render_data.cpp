/*
 * Turns the configured vertex-format word into a stride, attribute offsets, a device format code
 * and a shader declaration, and manages the vertex memory and texture references of RenderData.
 * The layout sits in file-level state that getVertexStride refreshes when the word changes;
 * allocating and copying vertices both size their bytes through that call. References taken when
 * copying or appending textures go back through the texture manager on release.
 */
#include "render/render_data.h"

#include <algorithm>
#include <cstring>

#include "core/config_manager.h"
#include "render/texture.h"
#include "render/texture_manager.h"

namespace VX {

namespace {

// Offsets of the 32 bit positions; the stride and word of the last computation.
uint32_t gOffsets[32] = {};
uint32_t gStride = 0;
uint32_t gLastWord = 0;

uint32_t attributeSize(uint32_t bitIndex)
{
    if (bitIndex == 0 || bitIndex == 1) return 12;
    if (bitIndex == 2 || bitIndex == 3) return 4;
    if (bitIndex >= 4 && bitIndex <= 11) return 8;
    return 0;
}

uint32_t bitIndexOf(uint32_t bit)
{
    for (uint32_t i = 0; i < 32; ++i)
        if (bit == (1u << i)) return i;
    return 32;
}

} // namespace

uint32_t getConfiguredVertexFormat()
{
    ConfigManager* config = ConfigManager::getSingletonPtr();
    return config ? config->mVertexFormat : 0x15;
}

uint32_t getVertexStride()
{
    const uint32_t word = getConfiguredVertexFormat();
    // An unchanged word skips the loop, so offsets written by setVertexAttributeOffset last until
    // the word changes. Zero is also the initial gLastWord, hence it never counts as cached.
    if (word == gLastWord && word != 0) return gStride;
    uint32_t total = 0;
    // For the word 0x15 (bits 0, 2 and 4) the offsets are 0, 12 and 16, and the stride is 12 + 4 +
    // 8 = 24.
    for (uint32_t i = 0; i < 32; ++i) {
        gOffsets[i] = total;
        if (word & (1u << i)) total += attributeSize(i);
    }
    gStride = total;
    gLastWord = word;
    return total;
}

uint32_t getVertexAttributeOffset(uint32_t bit)
{
    const uint32_t i = bitIndexOf(bit);
    // Zero or several bits at once give index 32 and so 0, which looks the same as a real offset
    // of 0.
    return i < 32 ? gOffsets[i] : 0;
}

void setVertexAttributeOffset(uint32_t bit, uint32_t offset)
{
    const uint32_t i = bitIndexOf(bit);
    if (i < 32) gOffsets[i] = offset;
}

uint32_t vertexFormatToFVF(uint32_t word)
{
    uint32_t fvf = 0;
    if (word & VF_POSITION) fvf |= gfx::Fvf::Xyz;
    if (word & VF_NORMAL) fvf |= gfx::Fvf::Normal;
    if (word & VF_DIFFUSE) fvf |= gfx::Fvf::Diffuse;
    if (word & VF_SPECULAR) fvf |= gfx::Fvf::Specular;
    uint32_t sets = 0;
    // The last hit wins, so the result is the highest set's index plus one, not the number of
    // bits: sets 0 and 2 alone give 3.
    for (uint32_t n = 0; n < 8; ++n)
        if (word & (VF_TEXCOORD0 << n)) sets = n + 1;
    return fvf | sets << gfx::Fvf::TexCountShift;
}

uint32_t vertexFormatToFVF() { return vertexFormatToFVF(getConfiguredVertexFormat()); }

bool vertexShaderDeclaration(uint32_t word, std::vector<gfx::DeclElement>* out)
{
    using gfx::DeclType;
    if (word == kEngineVertexFormat) {
        *out = {{0, DeclType::Float3}, {1, DeclType::Color}, {2, DeclType::Float2}};
        return true;
    }
    if (word == kGameVertexFormat) {
        *out = {{0, DeclType::Float3}, {1, DeclType::Float3}, {2, DeclType::Color}, {3, DeclType::Float2}};
        return true;
    }
    return false;
}

RenderData::RenderData(const RenderData& other)
    : mTextures(other.mTextures),
      mPrimitiveKind(other.mPrimitiveKind),
      mBlendMode(other.mBlendMode),
      mFlag(other.mFlag),
      mAddressMode(other.mAddressMode)
{
    if (other.mVertexArray) {
        // count x the current stride, as the format is fixed before any vertices exist.
        mVertexArray = std::make_unique<VertexArray>();
        mVertexArray->count = other.mVertexArray->count;
        const size_t bytes = size_t(other.mVertexArray->count) * getVertexStride();
        // Zero-filling first leaves a defined tail when the source holds fewer bytes than the
        // current stride asks for.
        mVertexArray->bytes.assign(bytes, 0);
        std::memcpy(mVertexArray->bytes.data(), other.mVertexArray->bytes.data(),
                    std::min(bytes, other.mVertexArray->bytes.size()));
    }
    for (Texture* t : mTextures)
        if (t) t->addRef();
}

RenderData::~RenderData() { releaseTextures(); }

void RenderData::releaseTextures()
{
    TextureManager* manager = TextureManager::getSingletonPtr();
    // Once the manager is gone, the entries are dropped without touching the textures.
    for (Texture* t : mTextures)
        if (manager) manager->releaseTexture(t);
    mTextures.clear();
}

void RenderData::addTexturesFrom(const RenderData& other)
{
    for (Texture* t : other.mTextures) {
        if (!t) continue;
        t->addRef();
        mTextures.push_back(t);
    }
}

void RenderData::allocateVertices(uint32_t count)
{
    mVertexArray = std::make_unique<VertexArray>();
    mVertexArray->count = count;
    mVertexArray->bytes.assign(size_t(count) * getVertexStride(), 0);
}

} // namespace VX
