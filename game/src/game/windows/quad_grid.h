#pragma once
// The rest shape shared by the deformable meshes (cloth, hair, sprouts): a grid of columns x rows
// separate quads over a rectangle, four vertices a quad with corners in kQuadCorners order, at
// z 1, facing the viewer. The meshes move these vertices every frame; this only lays them out.
// Thread: render thread (it writes the render data's vertices).
#include "core/rect.h"
#include "core/vector2.h"

#include <cstdint>

namespace VX {
class RenderData;
class Texture;
}

// Corners of a quad in vertex order, in cell units.
inline constexpr int kQuadCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

struct QuadGrid
{
    uint32_t columns = 1;
    uint32_t rows = 1;
    VX::Vector2<float> origin;
    VX::Vector2<float> size;
};

// The data drops the textures it held and keeps a reference of its own on `texture` (may be null);
// answers the texture's size in texels, 1 x 1 without one.
VX::Vector2<float> attachTexture(VX::RenderData& data, VX::Texture* texture);

// Writes every vertex of `grid` into `data` (which holds columns x rows x 4 vertices): position,
// the viewer-facing normal when the vertex format carries one, colour `argb`, and texture
// coordinates over `source` in texels of `texture`, u repeated `uRepeat` times. Without a texture
// the coordinates are taken over a 1 x 1 texture. The data drops the textures it held and keeps
// a reference of its own on `texture`.
void fillQuadGrid(VX::RenderData& data, const QuadGrid& grid, VX::Texture* texture, const VX::Rect& source,
                  uint32_t argb, float uRepeat = 1.0f);
