/*
 * Rebuilds a textured strip on the CPU every frame: update samples the path into one spine point
 * per column, bends the spine with a wave, derives each column's width from the growth time, and
 * writes positions and colours into the mesh. drawLeaves then hangs sprites on the same segments,
 * so it depends on the state the last update left. Texture coordinates are laid out once at
 * construction and are not touched by update. Pivots, leaf kinds and placeLeaves have to come
 * before the first frame.
 */
#include "game/game_modes/relax_mode/sprout_mesh.h"

#include <algorithm>
#include <cmath>

#include "core/log_system.h"
#include "core/raise_error.h"
#include "core/random.h"
#include "core/rect.h"
#include "game/windows/quad_grid.h"
#include "render/render_data.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "render/sprite_vertices.h"
#include "render/texture.h"

namespace {

float length(const VX::Vector2<float>& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

} // namespace

// In the initialiser list growPhase names the parameter, so growDuration can use it although the
// member growPhase is declared later. A phase of 2 gives a duration of 7.
SproutMesh::SproutMesh(const std::string& spriteTable, uint32_t segmentCount, const std::string& spriteFile,
                       uint32_t leafCount, float growPhase, float maxSproutWidth, float txRepeat,
                       const VX::Vector2<float>& position)
    : segmentCount(std::max(segmentCount, 1u)), basePosition(position), growDuration(growPhase + 5.0f),
      growPhase(growPhase), maxSproutWidth(maxSproutWidth), leafsCount(leafCount), txRepeat(txRepeat)
{
    sprite = VX::SpriteManager<VX::Sprite>::getSingleton()->loadSprite(spriteFile, spriteTable, "default");
    spriteSize = sprite ? sprite->getSize() : VX::Vector2<float>(1024.0f, 32.0f);
    createMesh();
    initVertices();
    // Each path.update writes its position into pathPoint, which buildSpine then reads. The bound
    // address stays valid because a sprout can't be copied.
    path.bindParameter("position", &pathPoint);
    // The member is needed here: the parameter of the same name may still be 0, the member is at
    // least 1.
    segments.resize(this->segmentCount);
    leaves.resize(leafsCount);
}

SproutMesh::~SproutMesh()
{
    auto* sprites = VX::SpriteManager<VX::Sprite>::getSingletonPtr();
    if (!sprites)
        return;  // the manager's own end already deleted every sprite
    sprites->destroySprite(sprite);
    for (VX::Sprite* leaf : leafSprites)
        sprites->destroySprite(leaf);
}

void SproutMesh::setPivots(const std::vector<VX::Vector2<float>>& pivots)
{
    // Five pivots give four frames of 0.25 and a last one of 0, a total time of 1. A single pivot
    // takes the 0 branch, so nothing is divided by zero.
    for (size_t k = 0; k < pivots.size(); ++k)
        path.addFrame(k + 1 < pivots.size() ? 1.0f / float(pivots.size() - 1) : 0.0f);
    for (size_t k = 0; k < pivots.size(); ++k)
        path.getKeyValue<VX::Vector2<float>>("position", unsigned(k)) = pivots[k];
}

void SproutMesh::createMesh()
{
    if (mesh)
        VX::raiseError("VX", "", "sprout_mesh", __LINE__);
    // Quads share no vertices, so each cell takes four; update computes its vertex index from the
    // same count.
    mesh = VX::makeQuadRenderData(4 * segmentCount * rowCount);
}

void SproutMesh::initVertices()
{
    VX::Rect src;
    if (sprite && !sprite->getFrames().empty())
        src = sprite->getFrames().front();
    fillQuadGrid(*mesh, QuadGrid{segmentCount, rowCount, basePosition, spriteSize},
                 sprite ? sprite->getTexture() : nullptr, src, 0xFFFFFFFFu, txRepeat);
}

bool SproutMesh::addLeafKind(VX::Sprite* leafSprite, float offset)
{
    if (leafKindCount >= kMaxLeafKinds) {
        VX::logMessage("WARNING: A sprout takes at most %u leaf kinds; the rest are left out", kMaxLeafKinds);
        VX::SpriteManager<VX::Sprite>::getSingleton()->destroySprite(leafSprite);
        return false;
    }
    leafSprites[leafKindCount] = leafSprite;
    leafOffsets[leafKindCount] = offset;
    leafSizes[leafKindCount] = leafSprite ? leafSprite->getSize() : VX::Vector2<float>();
    ++leafKindCount;
    return true;
}

void SproutMesh::placeLeaves()
{
    for (uint32_t k = 0; k < leafsCount; ++k) {
        Leaf& leaf = leaves[k];
        // The fraction is rounded to single precision, the product is not: 7 of 10 on 10
        // segments lands on segment 6 (0.7f is just below 0.7).
        const float f = float(k) / float(leafsCount);
        leaf.segment = std::min(uint32_t(double(segmentCount) * double(f)), segmentCount - 1);
        // Ten steps each: greys from 0.5 to 0.95 here, scales from 1.0 to 1.225 below.
        const float grey = float(VX::rand15() % 10) * 0.05f + 0.5f;
        leaf.color = VX::Color(grey, grey, grey, 1.0f).argb;
        leaf.scale = float(VX::rand15() % 10) * 0.025f + 1.0f;
        // Without leaf kinds the draw is kept so the sequence matches; kind 0 has no sprite.
        const int kindDraw = VX::rand15();
        leaf.kind = leafKindCount ? uint32_t(kindDraw) % leafKindCount : 0;
    }
}

void SproutMesh::buildSpine()
{
    for (uint32_t i = 0; i < segmentCount; ++i) {
        // Samples the path by setting its time and updating with a zero step. With 10 segments the
        // last column sits at 0.9, so the path's very end is not sampled.
        path.mTime = std::max(along(i), 0.0f);
        path.update(0.0f);
        segments[i].point = pathPoint + basePosition;
    }
}

void SproutMesh::computeDirections()
{
    for (uint32_t i = 0; i < segmentCount; ++i) {
        Segment& s = segments[i];
        if (i + 1 < segmentCount) {
            // Two columns on the same point leave a zero tangent, which must not be normalized.
            // Their normal is then zero as well, and the strip has no width there.
            s.tangent = segments[i + 1].point - s.point;
            if (length(s.tangent) > 0.0f)
                s.tangent.normalize();
        } else if (i > 0) {
            s.tangent = segments[i - 1].tangent;
        }
        // A lone column keeps the direction it had.
        s.normal = VX::Vector2<float>(-s.tangent.y, s.tangent.x);
    }
}

float SproutMesh::edgeFactor(uint32_t j) const
{
    // At the root the ripple is 0.5 and the factor 0.835; at j = segmentCount the taper is 0,
    // which closes the strip to a point.
    const float s = along(j);
    const float ripple = std::sin(s * 30.0f) * 0.5f + 0.5f;
    return (1.0f - s) * (1.0f - ripple * 0.33f);
}

void SproutMesh::update(float dt)
{
    growTime += dt;
    waveTime += dt;
    // The cap scales with the target: phase 2, duration 7 and target 0.5 stop growth at 4.5.
    // Lowering the target pulls the time back at once. waveTime has no cap, so the leaves go on
    // swaying after growth stops.
    growTime = std::min(growTime, (growPhase + growDuration) * growTarget);
    const float grow = std::max(growTime - growPhase, 0.0f);

    // Starts again from the path every frame; otherwise the wave's offsets would add up.
    buildSpine();
    computeDirections();
    for (uint32_t i = 0; i < segmentCount; ++i) {
        const float s = along(i);
        const float a = s * 12.0f;
        const float wave = (std::sin(a) + std::sin(2.0f * a)) * 0.5f;
        // Pushes along the unbent normals, by s times the wave, so the root stays fixed and the
        // tip moves furthest.
        segments[i].point = segments[i].point + segments[i].normal * (s * wave * 16.0f);
    }
    // The points have moved, so the normals used for the edges, shading and leaves are computed
    // again.
    computeDirections();
    for (uint32_t i = 0; i < segmentCount; ++i) {
        // Growth runs from root to tip. With grow 3.5 of 7, the root has width 1, the column at
        // 0.25 has (3.5 - 1.75) * 0.5 = 0.875, and those from 0.5 on have 0.
        const float w = (grow - growDuration * along(i)) * std::min(grow / growDuration, 1.0f);
        segments[i].width = std::clamp(w, 0.0f, 1.0f);
    }

    VX::RenderData& data = *mesh;
    const float rootFifth = 1.0f / std::sqrt(5.0f);
    for (uint32_t r = 0; r < rowCount; ++r) {
        for (uint32_t c = 0; c < segmentCount; ++c) {
            for (uint32_t k = 0; k < 4; ++k) {
                const uint32_t vertex = (r * segmentCount + c) * 4 + k;
                const uint32_t j = c + kQuadCorners[k][0];
                // The last quad's far corners have j = segmentCount, one past the segments; they
                // reuse the last segment, while along(j) still gives 1.
                const Segment& seg = segments[std::min(j, segmentCount - 1)];
                const float v = float(r + kQuadCorners[k][1]) / float(rowCount);
                const float s = along(j);
                const float ripple = std::sin(s * 30.0f) * 0.5f + 0.5f;
                // Two rows give v of 0, 0.5 and 1, so side is -1, 0 and 1: one edge, the spine and
                // the other edge.
                const float side = (v - 0.5f) * 2.0f;
                const VX::Vector2<float> p =
                    seg.point + seg.normal * (side * maxSproutWidth * seg.width * edgeFactor(j));
                float* pos = VX::vertexPosition(data, vertex);
                pos[0] = p.x;
                pos[1] = p.y;
                const VX::Vector2<float> tangent(seg.normal.y, -seg.normal.x);
                // Equals the outward normal against a light along (-1, -2), scaled to unit length.
                // Edges facing away get 0, which leaves them the base brightness of 0.25 to 0.5.
                const float d = std::max(side * (tangent.x * -2.0f + tangent.y) * rootFifth, 0.0f);
                const float brightness = std::min(d * 1.5f + 0.25f + ripple * 0.25f, 1.0f);
                *VX::vertexColor(data, vertex) = VX::Color(brightness, brightness, brightness, alpha).argb;
            }
        }
    }
}

void SproutMesh::drawLeaves()
{
    for (uint32_t k = 0; k < leafsCount; ++k) {
        const Leaf& leaf = leaves[k];
        const Segment& seg = segments[leaf.segment];
        const float side = k % 2 == 0 ? 1.0f : -1.0f;
        const float taper = 1.0f - along(leaf.segment);
        const VX::Vector2<float> attach =
            seg.point + seg.normal * (side * maxSproutWidth * seg.width * edgeFactor(leaf.segment) *
                                      leafOffsets[leaf.kind]);
        const float c = seg.normal.x;
        // Rounding can push the normal's x just past 1 or -1, where acos would return NaN.
        const float base = c <= -1.0f ? 3.14159265f : c >= 1.0f ? 0.0f : std::acos(c);
        float angle = base * 57.2957763671875f + (side < 0.0f ? 180.0f : 0.0f);
        // acos covers only 0 to 180 degrees, so the sign of y picks the half: a normal of (0, -1)
        // gives 90, then -90.
        if (seg.normal.y < 0.0f)
            angle = -angle;
        // The leaf's index shifts the phase, so neighbours don't swing in unison.
        const float u = float(k) + waveTime;
        angle += (std::sin(u) + std::sin(2.0f * u)) * 0.5f * 8.0f;
        const VX::Vector2<float> size = leafSizes[leaf.kind] * (taper * leaf.scale * seg.width);

        VX::Sprite* leafSprite = leafSprites[leaf.kind];
        if (!leafSprite)
            continue;
        // Puts the middle of the sprite's left edge on the stem; the rotation centre below is that
        // same point, so the leaf turns about its attachment.
        leafSprite->setPositionXY(attach.x, attach.y - size.y / 2.0f);
        leafSprite->setSize(size);
        leafSprite->setRotCenter(VX::Vector2<float>(0.0f, size.y / 2.0f));
        leafSprite->setAngle(angle);
        VX::Color color(leaf.color);
        // Keeps the leaf's shade and replaces only the alpha byte with the sprout's. One sprite
        // serves all leaves of a kind, so its whole state is set again before each draw.
        color.argb = (color.argb & 0x00FFFFFFu) | (VX::Color(0.0f, 0.0f, 0.0f, alpha).argb & 0xFF000000u);
        leafSprite->setColor(color);
        leafSprite->updateVertices();
        leafSprite->draw();
    }
}
