/*
 * Gives the wave mesh its cloth behaviour. For a vertex, the base class's update asks weightsAt
 * how strongly the point follows the waves, then passes its rest and moved positions to
 * shadeVertex; both choose by mKind.
 */
#include "game/main_menu/scene/cloth_mesh.h"

#include <algorithm>

#include "render/render_data.h"
#include "render/sprite_vertices.h"

namespace {

const VX::Vector2<float> kPlainCurve[] = {{0.0f, 0.05f}, {0.125f, 0.0f}, {0.25f, 0.0f}, {1.0f, 0.5f}};
const VX::Vector2<float> kKaporCurve[] = {{0.0f, 0.005f}, {0.5f, 0.025f}, {1.0f, 0.005f}};

} // namespace

ClothMesh::ClothMesh(uint32_t segmentNumX, uint32_t segmentNumY, const std::string& spriteFile,
                     const std::string& spriteTable, float angle, float scale, float phase, int32_t kind,
                     const VX::Vector2<float>& position)
    : WaveMesh(segmentNumX, segmentNumY, spriteFile, spriteTable, angle, scale, phase, position, "cloth_mesh"),
      mKind(kind)
{
}

WaveMesh::Weights ClothMesh::weightsAt(float u, float v) const
{
    Weights w{};
    if (mKind == Dress) {
        w.a = u;
        // Down to v = 0.1 this is 0, so no wave reaches those vertices; at v = 0.5 wr is 0.25 *
        // 0.4 * 0.4 = 0.04.
        const float below = std::max(v - 0.1f, 0.0f);
        w.wr = 0.25f * below * below;
        w.wt = 0.0f;
        w.k = w.wr;
    } else {
        w.a = mKind == Kapor ? evaluateCurve(kKaporCurve, 3, u) : evaluateCurve(kPlainCurve, 4, u);
        w.wr = v;
        w.wt = 1.0f - v;
        w.k = 1.0f;
    }
    // The turn weakens as a grows: the full mAngle at a = 0, 0.35 of it at a = 1.
    w.angle = (1.0f - 0.65f * w.a) * mAngle;
    return w;
}

void ClothMesh::shadeVertex(uint32_t vertex, const VX::Vector2<float>& rest, const VX::Vector2<float>& moved)
{
    if (mKind == Dress)
        return;
    // A move of 0.2 reference heights gives a grey of 0.85; from 0.5 on it is white.
    const float e = VX::distance(rest, moved) / referenceHeight();
    // Past 1 the packed colour would wrap to near-black; a fully displaced vertex stays white.
    const float c = std::min(0.75f + 0.5f * std::min(e, 1.0f), 1.0f);
    *VX::vertexColor(*mRenderData, vertex) = VX::Color(c, c, c, 1.0f).argb;
}
