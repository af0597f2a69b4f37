#pragma once
// Cutting a quad to an axis-aligned rectangle on the CPU, so that a draw limited to a rectangle
// needs no stencil mask: the part of the quad inside keeps the same pixels, because its positions,
// texture coordinates and normals are cut in proportion and every float attribute of a sprite's
// quad varies linearly over it.
// Works on vertices of the configured format (getVertexStride). Thread: any.
#include <cstdint>

namespace VX {

struct ClipRect {
    float left, top, right, bottom;
};

enum class QuadClip {
    Inside,   // wholly inside: draw as it is
    Outside,  // covers nothing inside: leave out
    Cut,      // the part inside was written to `out`
    Uncut,    // straddles an edge but cannot be cut exactly (not an axis-aligned rectangle, a
              // float attribute that does not vary linearly, or colours that differ by corner)
};

// The four vertices at `quad` against `rect`; `out` (four vertices' room) is written only for Cut.
QuadClip clipQuad(const uint8_t* quad, const ClipRect& rect, uint8_t* out);

// True and the rectangle when the four vertices at `quad` form an axis-aligned rectangle with an
// area.
bool quadRectangle(const uint8_t* quad, ClipRect& rect);

} // namespace VX
