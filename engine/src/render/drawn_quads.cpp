/*
 * Holds the current alpha factor and the current list as two globals used like stacks: a
 * constructor saves the old value in its object and the destructor puts it back. Scopes must
 * therefore end in the reverse order of their creation. The list is filled by seen, which reduces
 * four vertices at a time to a bounding box.
 */
#include "render/drawn_quads.h"

#include "render/render_data.h"

#include <algorithm>
#include <cstring>

namespace VX {

namespace {
float gAlphaScale = 1.0f;
DrawnQuads* gListening = nullptr;
} // namespace

AlphaScale::AlphaScale(float factor) : mPrevious(gAlphaScale)
{
    // Clamped at each nesting step, so a factor of 2 followed by 0.5 gives 0.5, not 1.
    gAlphaScale = std::clamp(gAlphaScale * factor, 0.0f, 1.0f);
}

AlphaScale::AlphaScale(Whole) : mPrevious(gAlphaScale) { gAlphaScale = 1.0f; }

AlphaScale::~AlphaScale() { gAlphaScale = mPrevious; }

float AlphaScale::current() { return gAlphaScale; }

DrawnQuads::DrawnQuads() : mPrevious(gListening) { gListening = this; }

DrawnQuads::~DrawnQuads() { gListening = mPrevious; }

void DrawnQuads::seen(const RenderData& data)
{
    if (!gListening || data.mPrimitiveKind != RenderData::Quads || !data.mVertexArray) return;
    const uint32_t stride = getVertexStride();
    const uint32_t position = getVertexAttributeOffset(VF_POSITION);
    const uint32_t alpha = getVertexAttributeOffset(VF_DIFFUSE) + 3;
    const uint32_t count = data.mVertexArray->count;
    const uint8_t* bytes = data.mVertexArray->bytes.data();
    if (stride == 0 || data.mVertexArray->bytes.size() < size_t(count) * stride) return;
    // Vertices left over after the last full quad are skipped: 10 vertices give two quads.
    for (uint32_t q = 0; q + 4 <= count; q += 4) {
        DrawnQuad quad{1e30f, 1e30f, -1e30f, -1e30f, 0.0f};
        for (uint32_t k = q; k < q + 4; ++k) {
            float p[2];
            std::memcpy(p, bytes + size_t(k) * stride + position, sizeof p);
            quad.left = std::min(quad.left, p[0]);
            quad.top = std::min(quad.top, p[1]);
            quad.right = std::max(quad.right, p[0]);
            quad.bottom = std::max(quad.bottom, p[1]);
            quad.alpha = std::max(quad.alpha, float(bytes[size_t(k) * stride + alpha]) / 255.0f);
        }
        if (quad.alpha > 0.0f) gListening->mQuads.push_back(quad);
    }
}

} // namespace VX
