/*
 * Builds a grid of textured quads sized from a sprite and bends it with travelling sine waves. The
 * constructor lays out the flat grid once; update then works out each corner again from its grid
 * place, asking the derived class for the reference units, the weights and the shading. Results go
 * straight into the render data, which also carries the previous x from one update to the next.
 */
#include "game/main_menu/scene/wave_mesh.h"

#include <cmath>

#include "core/raise_error.h"
#include "game/windows/quad_grid.h"
#include "render/render_data.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "render/sprite_vertices.h"
#include "render/texture.h"

WaveMesh::WaveMesh(uint32_t segmentNumX, uint32_t segmentNumY, const std::string& spriteFile,
                   const std::string& spriteTable, float angle, float scale, float phase,
                   const VX::Vector2<float>& position, const char* sourceName)
    : mSegmentNumX(segmentNumX), mSegmentNumY(segmentNumY), mPosition(position), mAngle(angle),
      mPhase(phase)
{
    mSprite = VX::SpriteManager<VX::Sprite>::getSingleton()->loadSprite(spriteFile, spriteTable, "default");
    // Without a sprite the mesh still gets a size, 1024 by 32 times the scale, so the divisions by
    // height in update have a value to work with.
    mWidth = scale * (mSprite ? mSprite->getSize().x : 1024.0f);
    mHeight = scale * (mSprite ? mSprite->getSize().y : 32.0f);

    if (mRenderData)
        VX::raiseError("VX", "", sourceName, __LINE__);
    // Each quad has four vertices of its own, so 16 by 1 segments need 64; corners where quads
    // meet are stored once per quad.
    mRenderData = VX::makeQuadRenderData(mSegmentNumX * mSegmentNumY * 4);

    VX::Rect source;
    VX::Texture* texture = nullptr;
    if (mSprite) {
        if (!mSprite->getFrames().empty())
            source = mSprite->getFrames().front();
        texture = mSprite->getTexture();
    }
    buildMesh(texture, VX::Color(1.0f, 1.0f, 1.0f, 1.0f), source);
}

WaveMesh::~WaveMesh() = default;

// Interpolates linearly between points that must be sorted by x. Between (0.25, 0) and (1, 0.5), t
// = 0.625 gives 0.25. A t in no span, including one equal to the last x, gives the last point's y,
// and an empty curve gives 0.
float WaveMesh::evaluateCurve(const VX::Vector2<float>* points, uint32_t count, float t)
{
    for (uint32_t i = 0; i + 1 < count; ++i) {
        const VX::Vector2<float>& p = points[i];
        const VX::Vector2<float>& q = points[i + 1];
        if (p.x <= t && t < q.x)
            return p.y + (q.y - p.y) * (t - p.x) / (q.x - p.x);
    }
    return count ? points[count - 1].y : 0.0f;
}

void WaveMesh::buildMesh(VX::Texture* texture, const VX::Color& color, const VX::Rect& source)
{
    fillQuadGrid(*mRenderData, QuadGrid{mSegmentNumX, mSegmentNumY, mPosition, {mWidth, mHeight}}, texture, source,
                 color.argb);
}

void WaveMesh::update()
{
    VX::RenderData& data = *mRenderData;
    const float height = referenceHeight();
    const float unitL = waveLengthUnit();
    const float k = 5.0f / unitL;
    const float q = height / 4.0f;
    const float unitA = liftUnit();
    const float p = (mPhase + mTime) * mSpeed;
    const float cw = mWidth / float(mSegmentNumX);
    const float ch = mHeight / float(mSegmentNumY);

    for (uint32_t r = 0; r < mSegmentNumY; ++r) {
        for (uint32_t c = 0; c < mSegmentNumX; ++c) {
            const uint32_t quad = r * mSegmentNumX + c;
            for (uint32_t corner = 0; corner < 4; ++corner) {
                const uint32_t vertex = quad * 4 + corner;
                const uint32_t i = c + kQuadCorners[corner][0];
                const uint32_t j = r + kQuadCorners[corner][1];
                const Weights w = weightsAt(float(i) / float(mSegmentNumX), float(j) / float(mSegmentNumY));
                float* pos = VX::vertexPosition(data, vertex);
                // Read before the position is overwritten below: the lift takes its phase from
                // where the vertex stood after the last update, not from its rest place.
                const float xOld = pos[0];

                const VX::Vector2<float> rest = VX::rotatePointAround(
                    VX::Vector2<float>(mPosition.x + float(i) * cw, mPosition.y + float(j) * ch), w.angle,
                    mPosition.x, mPosition.y);
                VX::Vector2<float> pt = rest;
                // d points from the mesh's origin to the vertex and n is perpendicular to it. The
                // first wave shifts the point along d, weighted by wr; the second, weighted by wt,
                // shifts it along n and uses the x already changed by the first, so their order
                // matters.
                VX::Vector2<float> d = pt - mPosition;
                d.normalize();
                const VX::Vector2<float> n(d.y, -d.x);

                const float s1 = std::sin(pt.x * k - 5.0f * p);
                pt = pt - d * (q * w.wr * w.a * s1);
                const float s2 = std::sin(pt.x * k - 5.0f * p);
                pt = pt - n * (q * w.wt * w.a * s2);

                const float xs = xOld / unitL;
                const float wave = xs - p;
                const float lift = std::sin(xs - 2.0f * p) * (std::sin(wave) + std::sin(2.0f * wave)) / 2.0f;

                // The factor a * (1.25 - a) is 0 at a = 0, highest at a = 0.625 with about 0.39,
                // and back to 0.25 at a = 1.
                const VX::Vector2<float> moved(pt.x, pt.y + w.a * w.k * lift * unitA * (1.25f - w.a));
                pos[0] = moved.x;
                pos[1] = moved.y;
                shadeVertex(vertex, rest, moved);
            }
        }
    }
}

// Does nothing by default, so a mesh that does not override it, such as HairMesh, keeps the white
// given by the constructor.
void WaveMesh::shadeVertex(uint32_t, const VX::Vector2<float>&, const VX::Vector2<float>&) {}
