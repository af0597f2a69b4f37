/*
 * Tests a quad against a rectangle and, where the quad straddles an edge, writes a smaller quad
 * with matching attributes. The bounding box settles the plain inside and outside cases first. A
 * straddling quad must then pass findCorners, which maps its vertices to the box's corners in
 * whatever order they come, and a check that its attributes can be interpolated exactly. Only
 * after both does clipQuad write to the output, so a refused quad leaves it untouched.
 */
#include "render/quad_clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/render_data.h"

namespace VX {

namespace {

struct Corners {
    // Vertex index at (left, top), (right, top), (left, bottom), (right, bottom).
    int at[4];
    ClipRect box;
};

// Copied bytewise because the vertex data is a plain byte array: reading it through a float
// pointer could break alignment and aliasing rules.
float readFloat(const uint8_t* p)
{
    float f;
    std::memcpy(&f, p, sizeof f);
    return f;
}

void position(const uint8_t* quad, uint32_t stride, int k, float& x, float& y)
{
    const uint8_t* p = quad + size_t(k) * stride + getVertexAttributeOffset(VF_POSITION);
    x = readFloat(p);
    y = readFloat(p + 4);
}

ClipRect boundingBox(const uint8_t* quad, uint32_t stride)
{
    // Starts inside out, so the first vertex replaces all four edges.
    ClipRect box{INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (int k = 0; k < 4; ++k) {
        float x, y;
        position(quad, stride, k, x, y);
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x);
        box.bottom = std::max(box.bottom, y);
    }
    return box;
}

// Each vertex on one of the box's corners, every corner taken once.
bool findCorners(const uint8_t* quad, uint32_t stride, Corners& c)
{
    c.box = boundingBox(quad, stride);
    // Written as a negated test so that NaN edges are refused along with boxes of no width or
    // height.
    if (!(c.box.left < c.box.right && c.box.top < c.box.bottom)) return false;
    int seen = 0;
    for (int k = 0; k < 4; ++k) {
        float x, y;
        position(quad, stride, k, x, y);
        // Exact comparison is right here, as the box's edges are copies of these same coordinates.
        const int col = x == c.box.left ? 0 : x == c.box.right ? 1 : -1;
        const int row = y == c.box.top ? 0 : y == c.box.bottom ? 1 : -1;
        if (col < 0 || row < 0) return false;
        // Right and bottom give 1 * 2 + 1 = 3. The bit in seen refuses a second vertex on a
        // corner, so four accepted vertices fill all four.
        const int corner = row * 2 + col;
        if (seen & (1 << corner)) return false;
        seen |= 1 << corner;
        c.at[corner] = k;
    }
    return true;
}

// Byte ranges of the format's float attributes; colours are the rest.
bool isFloatAttribute(uint32_t bitIndex) { return bitIndex < 2 || (bitIndex >= 4 && bitIndex <= 11); }

uint32_t attributeBytes(uint32_t bitIndex) { return bitIndex < 2 ? 12 : bitIndex < 4 ? 4 : 8; }

} // namespace

bool quadRectangle(const uint8_t* quad, ClipRect& rect)
{
    Corners c;
    if (!findCorners(quad, getVertexStride(), c)) return false;
    rect = c.box;
    return true;
}

QuadClip clipQuad(const uint8_t* quad, const ClipRect& rect, uint8_t* out)
{
    const uint32_t stride = getVertexStride();
    const ClipRect box = boundingBox(quad, stride);
    // Tested before the zero-area case, so a flat quad within the rectangle counts as Inside.
    // Below, a quad that merely touches an edge counts as Outside.
    if (box.left >= rect.left && box.right <= rect.right && box.top >= rect.top && box.bottom <= rect.bottom)
        return QuadClip::Inside;
    if (box.right <= rect.left || box.left >= rect.right || box.bottom <= rect.top || box.top >= rect.bottom ||
        box.left == box.right || box.top == box.bottom)
        return QuadClip::Outside;
    Corners c;
    if (!findCorners(quad, stride, c)) return QuadClip::Uncut;

    const uint32_t word = getConfiguredVertexFormat();
    const uint8_t* v[4];
    // From here on v is in corner order (left top, right top, left bottom, right bottom), not in
    // vertex order.
    for (int i = 0; i < 4; ++i) v[i] = quad + size_t(c.at[i]) * stride;
    for (uint32_t bit = 0; bit < 12; ++bit) {
        if (!(word & (1u << bit))) continue;
        const uint32_t offset = getVertexAttributeOffset(1u << bit);
        if (!isFloatAttribute(bit)) {
            // Colours are not interpolated, so a cut is allowed only when the four corners agree
            // byte for byte.
            for (int i = 1; i < 4; ++i)
                if (std::memcmp(v[0] + offset, v[i] + offset, 4) != 0) return QuadClip::Uncut;
            continue;
        }
        // Linear over the rectangle: opposite corners sum alike (what the two triangles show
        // then matches any cut of them).
        for (uint32_t f = offset; f < offset + attributeBytes(bit); f += 4) {
            const float a = readFloat(v[0] + f), b = readFloat(v[1] + f);
            const float d = readFloat(v[2] + f), e = readFloat(v[3] + f);
            const float scale = std::abs(a) + std::abs(b) + std::abs(d) + std::abs(e);
            // The tolerance grows with the values. Corners 0, 1, 0, 1 give 1 - 1 = 0 and pass;
            // with 0.9 as the last, the difference of 0.1 far exceeds 0.0000019 and the quad stays
            // uncut.
            if (std::abs((a + e) - (b + d)) > 1e-6f * scale) return QuadClip::Uncut;
        }
    }

    const float width = c.box.right - c.box.left, height = c.box.bottom - c.box.top;
    // Copying the whole quad first carries over the colours and the vertex order; the loop
    // rewrites only floats.
    std::memcpy(out, quad, size_t(stride) * 4);
    for (int k = 0; k < 4; ++k) {
        uint8_t* o = out + size_t(k) * stride;
        float x, y;
        position(quad, stride, k, x, y);
        // std::clamp needs left <= right and top <= bottom in rect.
        const float cx = std::clamp(x, rect.left, rect.right), cy = std::clamp(y, rect.top, rect.bottom);
        // For a box from 0 to 100 cut at left = 25, the left vertices get s = 0.25, so a texture
        // coordinate running from 0 to 1 now starts at 0.25.
        const float s = (cx - c.box.left) / width, t = (cy - c.box.top) / height;
        for (uint32_t bit = 0; bit < 12; ++bit) {
            if (!(word & (1u << bit)) || !isFloatAttribute(bit)) continue;
            const uint32_t offset = getVertexAttributeOffset(1u << bit);
            for (uint32_t f = offset; f < offset + attributeBytes(bit); f += 4) {
                // Weighted so that a corner left in place keeps its values exactly.
                const float top = readFloat(v[0] + f) * (1.0f - s) + readFloat(v[1] + f) * s;
                const float bottom = readFloat(v[2] + f) * (1.0f - s) + readFloat(v[3] + f) * s;
                const float value = top * (1.0f - t) + bottom * t;
                std::memcpy(o + f, &value, sizeof value);
            }
        }
        // The corner itself lands exactly on the cut, whatever the rounding above.
        std::memcpy(o + getVertexAttributeOffset(VF_POSITION), &cx, sizeof cx);
        std::memcpy(o + getVertexAttributeOffset(VF_POSITION) + 4, &cy, sizeof cy);
    }
    return QuadClip::Cut;
}

} // namespace VX
