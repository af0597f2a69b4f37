// The wonder tree's sprouts: the strip laid at construction, growth toward the target, the sway,
// the leaves and the pixels of a grown sprout.
#include <cmath>

#include "core/random.h"
#include "game/game_modes/relax_mode/sprout_mesh.h"
#include "support/mesh_stage.h"
#include "render/render_system.h"

namespace {

using Sprouts = test::MeshStage;
using V2 = VX::Vector2<float>;

void setPath(SproutMesh& sprout, const std::vector<V2>& pivots) { sprout.setPivots(pivots); }

// Vertex of corner (j, edge) of the strip: edge 0 the top, 1 the spine, 2 the bottom.
uint32_t stripVertex(const SproutMesh& sprout, uint32_t j, uint32_t edge)
{
    const uint32_t n = sprout.segmentCount;
    const uint32_t c = j < n ? j : n - 1;
    const uint32_t r = edge < 2 ? 0 : 1;
    const uint32_t down = edge - r;  // 0: the quad's top corners, 1: its bottom ones
    static constexpr uint32_t kCorner[2][2] = {{0, 3}, {1, 2}};
    return (r * n + c) * 4 + kCorner[j - c][down];
}

constexpr const char* kSproutScripts = R"(
    stem = { Image0 = "stem_image", SrcRect0 = {0, 0, 32, 16}, Size = {96, 16} }
    leaf = { Image0 = "stem_image", SrcRect0 = {0, 0, 8, 8}, Size = {8, 8} })";

// Left half green, right half yellow: three repeats show as six stripes.
uint32_t stemTexel(uint32_t x, uint32_t) { return x < 16 ? 0xFF30C030u : 0xFFE0E040u; }

TEST_F(Sprouts, TheStripRepeatsItsSourceAlongItsLength)
{
    startHeadless();
    installScripts({{"stem_lua", kSproutScripts}});
    makeTexture("stem_image", 32, 16, stemTexel);
    SproutMesh sprout("stem", 4, "stem_lua", 0, 0.0f, 8.0f, 3.0f, V2(5, 7));
    ASSERT_NE(sprout.sprite, nullptr);
    VX::RenderData& data = *sprout.getRenderData();
    ASSERT_EQ(data.getVertexCount(), 4u * 4u * 2u);
    EXPECT_EQ(data.mTextures.size(), 1u);
    for (uint32_t j = 0; j <= 4; ++j) {
        for (uint32_t edge = 0; edge <= 2; ++edge) {
            const uint32_t v = stripVertex(sprout, j, edge);
            EXPECT_FLOAT_EQ(uv(data, v).x, 3.0f * float(j) / 4.0f) << j;
            EXPECT_FLOAT_EQ(uv(data, v).y, 0.5f * float(edge)) << j;
            EXPECT_EQ(position(data, v), V2(5.0f + 24.0f * float(j), 7.0f + 8.0f * float(edge)));
        }
    }
    // The coordinates stay while the strip moves.
    setPath(sprout, {{0, 0}, {90, 0}});
    sprout.update(1.0f);
    EXPECT_FLOAT_EQ(uv(data, stripVertex(sprout, 4, 2)).x, 3.0f);
}

TEST_F(Sprouts, WithoutASpriteTheStripHasTheFallbackSize)
{
    startHeadless();
    installScripts({});
    SproutMesh sprout("none", 2, "missing_lua", 0, 0.0f, 8.0f, 1.0f, V2(0, 0));
    EXPECT_EQ(sprout.sprite, nullptr);
    EXPECT_EQ(sprout.spriteSize, V2(1024, 32));
    EXPECT_TRUE(sprout.getRenderData()->mTextures.empty());
    EXPECT_EQ(position(*sprout.getRenderData(), stripVertex(sprout, 2, 2)), V2(1024, 32));
}

// Runs the sprout for `seconds` in steps of 0.1 s.
void run(SproutMesh& sprout, float seconds)
{
    for (float t = 0.0f; t < seconds - 1e-4f; t += 0.1f)
        sprout.update(0.1f);
}

float widest(const SproutMesh& sprout)
{
    float w = 0.0f;
    for (const auto& s : sprout.segments) w = std::max(w, s.width);
    return w;
}

TEST_F(Sprouts, GrowthFollowsTheTargetAtOneUnitASecond)
{
    startHeadless();
    installScripts({});
    const struct {
        float growPhase, target, seconds;
        bool visible;
    } cases[] = {
        {0.0f, 0.0f, 30.0f, false},   // no target: no width anywhere
        {10.0f, 0.4f, 60.0f, false},  // the cap (10 + 15) x 0.4 never passes the delay
        {10.0f, 0.41f, 60.0f, true},
        {2.0f, 1.0f, 1.0f, false},    // still in its delay
        {2.0f, 1.0f, 3.0f, true},
    };
    for (const auto& c : cases) {
        SproutMesh sprout("none", 6, "missing_lua", 0, c.growPhase, 8.0f, 1.0f, V2(0, 0));
        setPath(sprout, {{0, 0}, {300, 0}});
        sprout.growTarget = c.target;
        run(sprout, c.seconds);
        EXPECT_EQ(widest(sprout) > 0.0f, c.visible) << c.growPhase << " " << c.target << " " << c.seconds;
        EXPECT_LE(sprout.growTime, (c.growPhase + sprout.growDuration) * c.target + 1e-4f);
    }
}

TEST_F(Sprouts, ARaisedTargetGrowsOverTimeWhileASetGrowthTimeShowsAtOnce)
{
    startHeadless();
    installScripts({});
    SproutMesh sprout("none", 10, "missing_lua", 0, 0.0f, 8.0f, 1.0f, V2(0, 0));
    setPath(sprout, {{0, 0}, {300, 0}});
    sprout.growTarget = 0.5f;
    run(sprout, 10.0f);
    EXPECT_FLOAT_EQ(sprout.growTime, 2.5f);
    const float halfWidth = widest(sprout);
    EXPECT_GT(halfWidth, 0.0f);
    EXPECT_EQ(sprout.segments[9].width, 0.0f);  // the tip has not started yet

    sprout.growTarget = 1.0f;
    sprout.update(0.5f);
    EXPECT_FLOAT_EQ(sprout.growTime, 3.0f);
    run(sprout, 2.0f);
    EXPECT_FLOAT_EQ(sprout.growTime, 5.0f);
    EXPECT_EQ(sprout.segments[0].width, 1.0f);

    // A restored game sets the clock: the next frame shows the grown sprout.
    SproutMesh restored("none", 10, "missing_lua", 0, 0.0f, 8.0f, 1.0f, V2(0, 0));
    setPath(restored, {{0, 0}, {300, 0}});
    restored.growTime = 5.0f;
    restored.update(0.0f);
    for (uint32_t i = 0; i < 10; ++i)
        EXPECT_NEAR(restored.segments[i].width, sprout.segments[i].width, 1e-4f) << i;
    EXPECT_GT(restored.segments[9].width, 0.0f);
}

TEST_F(Sprouts, TheSwayIsNothingAtTheRootAndGrowsTowardTheTip)
{
    startHeadless();
    installScripts({});
    SproutMesh sprout("none", 8, "missing_lua", 0, 0.0f, 8.0f, 1.0f, V2(100, 200));
    setPath(sprout, {{0, 0}, {400, 0}});
    sprout.update(1.0f);
    // The straight path's normal is +y; the spine samples the path at i / 8.
    EXPECT_EQ(sprout.segments[0].point, V2(100, 200));
    for (uint32_t i = 1; i < 8; ++i) {
        const float s = float(i) / 8.0f;
        const float wave = (std::sin(s * 12.0f) + std::sin(s * 24.0f)) * 0.5f;
        EXPECT_NEAR(sprout.segments[i].point.x, 100.0f + 400.0f * s, 1e-3f) << i;
        EXPECT_NEAR(sprout.segments[i].point.y, 200.0f + s * wave * 16.0f, 1e-3f) << i;
    }
    // The edges lie on both sides of the moved spine, pinched to nothing at the tip.
    VX::RenderData& data = *sprout.getRenderData();
    EXPECT_EQ(position(data, stripVertex(sprout, 8, 0)), position(data, stripVertex(sprout, 8, 2)));
    // At the root the ripple is half way: the half-width is narrowed by a sixth of a third.
    const float half = 8.0f * sprout.segments[0].width * (1.0f - 0.5f * 0.33f);
    EXPECT_GT(half, 0.0f);
    EXPECT_NEAR(VX::distance(position(data, stripVertex(sprout, 0, 0)), V2(100, 200)), half, 1e-4f);
    EXPECT_NEAR(VX::distance(position(data, stripVertex(sprout, 0, 2)), V2(100, 200)), half, 1e-4f);
}

TEST_F(Sprouts, AOneSegmentSproutKeepsADirection)
{
    startHeadless();
    installScripts({});
    SproutMesh sprout("none", 1, "missing_lua", 2, 0.0f, 8.0f, 1.0f, V2(10, 10));
    setPath(sprout, {{0, 0}, {50, 0}});
    sprout.update(10.0f);
    EXPECT_EQ(sprout.segments[0].tangent, V2(1, 0));
    EXPECT_EQ(sprout.segments[0].normal, V2(0, 1));
    VX::RenderData& data = *sprout.getRenderData();
    for (uint32_t v = 0; v < data.getVertexCount(); ++v) {
        EXPECT_TRUE(std::isfinite(position(data, v).x) && std::isfinite(position(data, v).y)) << v;
    }
    EXPECT_EQ(position(data, stripVertex(sprout, 0, 0)).x, 10.0f);
    EXPECT_NEAR(position(data, stripVertex(sprout, 0, 0)).y, 10.0f - 8.0f * (1.0f - 0.5f * 0.33f), 1e-4f);
}

TEST_F(Sprouts, LeavesTakeTheirSegmentShadeScaleAndKindInThatOrder)
{
    startHeadless();
    installScripts({{"stem_lua", kSproutScripts}});
    makeTexture("stem_image", 32, 16, stemTexel);
    SproutMesh sprout("stem", 10, "stem_lua", 10, 0.0f, 8.0f, 1.0f, V2(0, 0));
    auto& sprites = *env->sprites;
    for (int kind = 0; kind < 3; ++kind)
        ASSERT_TRUE(sprout.addLeafKind(sprites.loadSprite("stem_lua", "leaf", "default"), 1.0f));
    EXPECT_EQ(sprout.leafSizes[1], V2(8, 8));

    VX::seedRand15(7);
    sprout.placeLeaves();
    VX::seedRand15(7);
    for (uint32_t k = 0; k < 10; ++k) {
        const SproutMesh::Leaf& leaf = sprout.leaves[k];
        const float grey = float(VX::rand15() % 10) * 0.05f + 0.5f;
        EXPECT_EQ(VX::Color(leaf.color), VX::Color(grey, grey, grey, 1.0f)) << k;
        EXPECT_FLOAT_EQ(leaf.scale, float(VX::rand15() % 10) * 0.025f + 1.0f) << k;
        EXPECT_EQ(leaf.kind, uint32_t(VX::rand15() % 3)) << k;
    }
    // 0.7f and 0.9f lie just below 0.7 and 0.9
    const uint32_t expectedSegments[10] = {0, 1, 2, 3, 4, 5, 6, 6, 8, 8};
    for (uint32_t k = 0; k < 10; ++k)
        EXPECT_EQ(sprout.leaves[k].segment, expectedSegments[k]) << k;
}

TEST_F(Sprouts, LeafKindsAreBoundedAndLeavesWithoutKindsDrawNothing)
{
    startHeadless();
    installScripts({{"stem_lua", kSproutScripts}});
    makeTexture("stem_image", 32, 16, stemTexel);
    auto& sprites = *env->sprites;
    const size_t before = sprites.getSpriteCount();
    {
        SproutMesh bare("stem", 4, "stem_lua", 6, 0.0f, 8.0f, 1.0f, V2(0, 0));
        bare.placeLeaves();
        for (const auto& leaf : bare.leaves) EXPECT_EQ(leaf.kind, 0u);
        setPath(bare, {{0, 0}, {40, 0}});
        bare.update(1.0f);
        bare.drawLeaves();

        SproutMesh full("stem", 4, "stem_lua", 6, 0.0f, 8.0f, 1.0f, V2(0, 0));
        for (uint32_t k = 0; k < SproutMesh::kMaxLeafKinds; ++k)
            EXPECT_TRUE(full.addLeafKind(sprites.loadSprite("stem_lua", "leaf", "default"), 1.0f));
        EXPECT_FALSE(full.addLeafKind(sprites.loadSprite("stem_lua", "leaf", "default"), 1.0f));
        EXPECT_TRUE(data.log.contains("leaf kinds", "WARNING"));
        EXPECT_EQ(full.leafKindCount, SproutMesh::kMaxLeafKinds);
    }
    // The sprouts handed every sprite they took back to the manager.
    EXPECT_EQ(sprites.getSpriteCount(), before);
}

TEST_F(Sprouts, AGrownSproutWithLeavesIsDrawn)
{
    startWindowed();
    installScripts({{"stem_lua", kSproutScripts}});
    makeTexture("stem_image", 32, 16, stemTexel);
    SproutMesh sprout("stem", 12, "stem_lua", 6, 0.0f, 12.0f, 3.0f, V2(8, 40));
    for (int kind = 0; kind < 2; ++kind)
        sprout.addLeafKind(env->sprites->loadSprite("stem_lua", "leaf", "default"), 1.5f);
    setPath(sprout, {{0, 0}, {60, -10}, {110, 10}});
    VX::seedRand15(1);
    sprout.placeLeaves();
    sprout.growTime = sprout.growDuration;
    sprout.update(0.0f);

    const std::vector<uint32_t> px = frame([&] {
        env->render->drawRenderData(sprout.getRenderData());
        sprout.drawLeaves();
    });
    // The root is thick and lit; nothing is drawn far from the stem.
    EXPECT_NE(at(px, 10, 40), 0xFF000000u);
    EXPECT_EQ(at(px, 120, 90), 0xFF000000u);
    EXPECT_TRUE(VX::test::matchesReference("sprout_grown", px, kW, kH));
}

} // namespace
