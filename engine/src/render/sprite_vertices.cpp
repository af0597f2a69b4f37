/*
 * Gives sprites typed access to the vertices, texture list and draw settings of a render data.
 * Vertex addresses are worked out from the stride and attribute offsets of the configured vertex
 * format, so callers need no layout of their own. The results are raw pointers into the vertex
 * bytes and stay valid only until those are resized.
 */
#include "render/sprite_vertices.h"

#include <cstring>

#include "render/render_data.h"
#include "render/texture.h"

namespace VX {
namespace {

constexpr uint32_t kPositionBit = VF_POSITION;
constexpr uint32_t kDiffuseBit = VF_DIFFUSE;
constexpr uint32_t kTexture0Bit = VF_TEXCOORD0;

// With a stride of 24, vertex 3 starts at byte 72. Neither the index nor the presence of a vertex
// array is checked, so callers stay below vertexCount.
uint8_t* vertex(RenderData& data, uint32_t i) {
    return data.mVertexArray->bytes.data() + size_t(i) * getVertexStride();
}

const uint8_t* vertex(const RenderData& data, uint32_t i) {
    return data.mVertexArray->bytes.data() + size_t(i) * getVertexStride();
}

}  // namespace

std::unique_ptr<RenderData> makeQuadRenderData(uint32_t count) {
    auto data = std::make_unique<RenderData>();
    data->allocateVertices(count);
    return data;
}

uint32_t vertexCount(const RenderData& data) {
    return data.getVertexCount();
}

uint8_t* vertexBytes(RenderData& data) {
    return data.mVertexArray ? data.mVertexArray->bytes.data() : nullptr;
}

float* vertexPosition(RenderData& data, uint32_t i) {
    return reinterpret_cast<float*>(vertex(data, i) + getVertexAttributeOffset(kPositionBit));
}

uint32_t* vertexColor(RenderData& data, uint32_t i) {
    return reinterpret_cast<uint32_t*>(vertex(data, i) + getVertexAttributeOffset(kDiffuseBit));
}

const uint32_t* vertexColor(const RenderData& data, uint32_t i) {
    return reinterpret_cast<const uint32_t*>(vertex(data, i) + getVertexAttributeOffset(kDiffuseBit));
}

float* vertexUV(RenderData& data, uint32_t i) {
    return reinterpret_cast<float*>(vertex(data, i) + getVertexAttributeOffset(kTexture0Bit));
}

const float* vertexUV(const RenderData& data, uint32_t i) {
    return reinterpret_cast<const float*>(vertex(data, i) + getVertexAttributeOffset(kTexture0Bit));
}

void setVertexUV(RenderData& data, uint32_t i, float u, float v) {
    float* uv = vertexUV(data, i);
    uv[0] = u;
    uv[1] = v;
}

std::vector<Texture*>& textures(RenderData& data) {
    return data.mTextures;
}

Texture* firstTexture(const RenderData& data) {
    return data.mTextures.empty() ? nullptr : data.mTextures.front();
}

Vector2<float> addWholeTexture(RenderData& data, Texture* texture) {
    if (!texture) {
        return Vector2<float>(32.0f, 32.0f);
    }
    // The list holds raw pointers, so each entry needs its own reference; a texture added twice is
    // counted twice.
    texture->addRef();
    data.mTextures.push_back(texture);
    return Vector2<float>(float(texture->getWidth()), float(texture->getHeight()));
}

void inverseTextureSize(const Texture* texture, float& invWidth, float& invHeight) {
    // A width of 256 gives 0.00390625, so pixel 64 becomes u = 0.25. The zero test must come
    // before the division.
    invWidth = texture && texture->getWidth() ? 1.0f / float(texture->getWidth()) : 0.0f;
    invHeight = texture && texture->getHeight() ? 1.0f / float(texture->getHeight()) : 0.0f;
}

int32_t& blendMode(RenderData& data) {
    return data.mBlendMode;
}

int32_t blendMode(const RenderData& data) {
    return data.mBlendMode;
}

// Vertices and textures are left alone; copying texture entries would also need new references.
void copyDrawSettings(const RenderData& from, RenderData& to) {
    to.mPrimitiveKind = from.mPrimitiveKind;
    to.mBlendMode = from.mBlendMode;
    to.mFlag = from.mFlag;
    to.mAddressMode = from.mAddressMode;
}

}  // namespace VX
