// Cutting quads to a rectangle: which quads pass, drop or are cut, and that a cut keeps each
// attribute in proportion (the texels a pixel shows stay where they were).
#include <gtest/gtest.h>

#include <cstring>

#include "render/quad_clip.h"
#include "render_fixture.h"

using namespace VX;
using test::EngineVertex;

namespace {

constexpr ClipRect kRect{10, 20, 50, 60};

// Corners top-left, top-right, bottom-right, bottom-left; u runs 0..1 with x, v 0..1 with y.
struct Quad {
    EngineVertex v[4];
};

Quad box(float l, float t, float r, float b, uint32_t color = 0xFF804020)
{
    return {{{l, t, 0.5f, color, 0, 0}, {r, t, 0.5f, color, 1, 0}, {r, b, 0.5f, color, 1, 1}, {l, b, 0.5f, color, 0, 1}}};
}

QuadClip clip(const Quad& q, Quad& out)
{
    return clipQuad(reinterpret_cast<const uint8_t*>(q.v), kRect, reinterpret_cast<uint8_t*>(out.v));
}

TEST(QuadClipTest, InsideStraddlingOutsideTable)
{
    ASSERT_EQ(getVertexStride(), sizeof(EngineVertex));
    struct Case {
        const char* what;
        Quad quad;
        QuadClip result;
        // For Cut: the corners' box after the cut and its texture coordinates.
        ClipRect box;
        float u0, v0, u1, v1;
    } cases[] = {
        {"inside", box(20, 30, 40, 50), QuadClip::Inside, {}, 0, 0, 0, 0},
        {"the rectangle itself", box(10, 20, 50, 60), QuadClip::Inside, {}, 0, 0, 0, 0},
        {"over the left edge", box(0, 30, 40, 50), QuadClip::Cut, {10, 30, 40, 50}, 0.25f, 0, 1, 1},
        {"over the right edge", box(30, 30, 70, 50), QuadClip::Cut, {30, 30, 50, 50}, 0, 0, 0.5f, 1},
        {"over the top edge", box(20, 0, 40, 40), QuadClip::Cut, {20, 20, 40, 40}, 0, 0.5f, 1, 1},
        {"over the bottom edge", box(20, 40, 40, 80), QuadClip::Cut, {20, 40, 40, 60}, 0, 0, 1, 0.5f},
        {"over a corner", box(40, 50, 60, 70), QuadClip::Cut, {40, 50, 50, 60}, 0, 0, 0.5f, 0.5f},
        {"wider on every side", box(0, 0, 100, 100), QuadClip::Cut, {10, 20, 50, 60}, 0.1f, 0.2f, 0.5f, 0.6f},
        {"left of it", box(0, 30, 8, 50), QuadClip::Outside, {}, 0, 0, 0, 0},
        {"touching the right edge from outside", box(50, 30, 70, 50), QuadClip::Outside, {}, 0, 0, 0, 0},
        {"above it", box(20, 0, 40, 20), QuadClip::Outside, {}, 0, 0, 0, 0},
        {"below it", box(20, 61, 40, 90), QuadClip::Outside, {}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Quad out = box(-1, -1, -1, -1, 0);
        ASSERT_EQ(clip(c.quad, out), c.result) << c.what;
        if (c.result != QuadClip::Cut) continue;
        const float x[4] = {c.box.left, c.box.right, c.box.right, c.box.left};
        const float y[4] = {c.box.top, c.box.top, c.box.bottom, c.box.bottom};
        const float u[4] = {c.u0, c.u1, c.u1, c.u0};
        const float v[4] = {c.v0, c.v0, c.v1, c.v1};
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(out.v[k].x, x[k]) << c.what << " corner " << k;
            EXPECT_FLOAT_EQ(out.v[k].y, y[k]) << c.what << " corner " << k;
            EXPECT_FLOAT_EQ(out.v[k].u, u[k]) << c.what << " corner " << k;
            EXPECT_FLOAT_EQ(out.v[k].v, v[k]) << c.what << " corner " << k;
            EXPECT_FLOAT_EQ(out.v[k].z, 0.5f) << c.what << " corner " << k;
            EXPECT_EQ(out.v[k].color, 0xFF804020u) << c.what << " corner " << k;
        }
    }
}

TEST(QuadClipTest, CutKeepsAnyCornerOrderAndMirroredCoordinates)
{
    // A sprite flipped in x and listed from its bottom-left corner: u runs 0.75..0.25 over x 0..40.
    Quad q = box(0, 30, 40, 50);
    const EngineVertex flipped[4] = {{0, 50, 0, 0xFFFFFFFF, 0.75f, 0.9f},
                                     {0, 30, 0, 0xFFFFFFFF, 0.75f, 0.1f},
                                     {40, 30, 0, 0xFFFFFFFF, 0.25f, 0.1f},
                                     {40, 50, 0, 0xFFFFFFFF, 0.25f, 0.9f}};
    std::memcpy(q.v, flipped, sizeof flipped);
    Quad out{};
    ASSERT_EQ(clip(q, out), QuadClip::Cut);
    // x 10 is a quarter of the way: u 0.75 - 0.5 / 4.
    const float x[4] = {10, 10, 40, 40}, y[4] = {50, 30, 30, 50}, u[4] = {0.625f, 0.625f, 0.25f, 0.25f};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(out.v[k].x, x[k]) << k;
        EXPECT_FLOAT_EQ(out.v[k].y, y[k]) << k;
        EXPECT_FLOAT_EQ(out.v[k].u, u[k]) << k;
        EXPECT_FLOAT_EQ(out.v[k].v, flipped[k].v) << k;
    }
}

TEST(QuadClipTest, StraddlingQuadsThatCannotBeCutExactlyAreLeftWhole)
{
    struct Case {
        const char* what;
        Quad quad;
    } cases[] = {
        {"turned", {{{30, 0, 0, ~0u, 0, 0}, {60, 30, 0, ~0u, 1, 0}, {30, 60, 0, ~0u, 1, 1}, {0, 30, 0, ~0u, 0, 1}}}},
        {"colour by corner", {{{0, 30, 0, 0xFFFF0000, 0, 0}, {40, 30, 0, ~0u, 1, 0}, {40, 50, 0, ~0u, 1, 1},
                               {0, 50, 0, ~0u, 0, 1}}}},
        {"coordinates not linear", {{{0, 30, 0, ~0u, 0, 0}, {40, 30, 0, ~0u, 1, 0}, {40, 50, 0, ~0u, 1, 1},
                                     {0, 50, 0, ~0u, 0.5f, 1}}}},
    };
    for (const Case& c : cases) {
        Quad out{};
        EXPECT_EQ(clip(c.quad, out), QuadClip::Uncut) << c.what;
    }
    // A line of no width across an edge covers no pixel: nothing to cut.
    Quad out{};
    EXPECT_EQ(clip(box(20, 10, 20, 50), out), QuadClip::Outside);
    // Wholly inside or outside, any shape passes or drops as it is.
    Quad turnedInside = cases[0].quad;
    for (EngineVertex& v : turnedInside.v) {
        v.x = 20 + v.x / 3;
        v.y = 30 + v.y / 3;
    }
    EXPECT_EQ(clip(turnedInside, out), QuadClip::Inside);
}

TEST(QuadClipTest, QuadRectangleFindsOnlyAxisAlignedRectangles)
{
    ClipRect r{};
    Quad q = box(430, 75, 1240, 885);
    ASSERT_TRUE(quadRectangle(reinterpret_cast<const uint8_t*>(q.v), r));
    EXPECT_EQ(r.left, 430);
    EXPECT_EQ(r.top, 75);
    EXPECT_EQ(r.right, 1240);
    EXPECT_EQ(r.bottom, 885);
    q.v[2].x = 1239;  // a trapezium
    EXPECT_FALSE(quadRectangle(reinterpret_cast<const uint8_t*>(q.v), r));
    q = box(430, 75, 1240, 885);
    q.v[3] = q.v[1];  // two corners on one point
    EXPECT_FALSE(quadRectangle(reinterpret_cast<const uint8_t*>(q.v), r));
}

} // namespace
