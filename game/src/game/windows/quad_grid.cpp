/*
 * Lays out a flat grid of independent quads in a render data's vertices and gives that data its
 * texture. fillQuadGrid attaches the texture first, because the returned size is the divisor that
 * turns source texels into texture coordinates.
 */
#include "game/windows/quad_grid.h"

#include "render/render_data.h"
#include "render/sprite_vertices.h"
#include "render/texture.h"

VX::Vector2<float> attachTexture(VX::RenderData& data, VX::Texture* texture)
{
    data.releaseTextures();
    // A size of 1 x 1 keeps the divisions by it valid without a texture.
    if (!texture)
        return {1.0f, 1.0f};
    data.mTextures.push_back(texture);
    texture->addRef();
    return {float(texture->getWidth()), float(texture->getHeight())};
}

void fillQuadGrid(VX::RenderData& data, const QuadGrid& grid, VX::Texture* texture, const VX::Rect& source,
                  uint32_t argb, float uRepeat)
{
    const VX::Vector2<float> texels = attachTexture(data, texture);
    const float tw = texels.x, th = texels.y;
    // The game's vertex format carries a normal; the engine's does not.
    const bool normals = (VX::getConfiguredVertexFormat() & VX::VF_NORMAL) != 0;
    const uint32_t normalOffset = VX::getVertexAttributeOffset(VX::VF_NORMAL);
    const uint32_t stride = VX::getVertexStride();

    // The grid's size must be non-zero both ways, since the texture coordinates divide by it.
    const float cw = grid.size.x / float(grid.columns);
    const float ch = grid.size.y / float(grid.rows);
    for (uint32_t r = 0; r < grid.rows; ++r) {
        for (uint32_t c = 0; c < grid.columns; ++c) {
            for (uint32_t k = 0; k < 4; ++k) {
                // Neighbouring quads repeat their shared corners instead of sharing vertices. With
                // 3 columns, row 1, column 2, corner 1 is vertex (3 + 2) * 4 + 1 = 21, at x = 3 *
                // cw, y = 1 * ch.
                const uint32_t vertex = (r * grid.columns + c) * 4 + k;
                const float x = float(c + kQuadCorners[k][0]) * cw;
                const float y = float(r + kQuadCorners[k][1]) * ch;
                float* pos = VX::vertexPosition(data, vertex);
                pos[0] = grid.origin.x + x;
                pos[1] = grid.origin.y + y;
                pos[2] = 1.0f;
                if (normals) {
                    auto* n = reinterpret_cast<float*>(VX::vertexBytes(data) + vertex * stride + normalOffset);
                    n[0] = 0.0f;
                    n[1] = 0.0f;
                    n[2] = -1.0f;
                }
                *VX::vertexColor(data, vertex) = argb;
                // For a source from 0 to 64 on a 128-texel-wide texture with uRepeat 2, the grid's
                // middle gets u = 32 * 2 / 128 = 0.5. Only u is repeated.
                VX::setVertexUV(data, vertex,
                                (source.left + (source.right - source.left) * (x / grid.size.x)) * uRepeat / tw,
                                (source.top + (source.bottom - source.top) * (y / grid.size.y)) / th);
            }
        }
    }
}
