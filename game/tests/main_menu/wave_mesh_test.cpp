// The main menu's cloth and hair meshes: the grid the build lays, the waves the updates apply, and
// the pixels a mesh draws.
#include <algorithm>
#include <cmath>

#include "game/main_menu/scene/cloth_mesh.h"
#include "game/main_menu/scene/hair_mesh.h"
#include "support/mesh_stage.h"
#include "render/render_system.h"

namespace {

using WaveMeshes = test::MeshStage;
using V2 = VX::Vector2<float>;

// Quad vertices: corner (i, j) of the grid as the first vertex that lands on it.
uint32_t cornerVertex(const WaveMesh& mesh, uint32_t i, uint32_t j)
{
    const uint32_t c = std::min(i, mesh.mSegmentNumX - 1), r = std::min(j, mesh.mSegmentNumY - 1);
    static constexpr uint32_t kCorner[2][2] = {{0, 3}, {1, 2}};  // [i - c][j - r]
    return (r * mesh.mSegmentNumX + c) * 4 + kCorner[i - c][j - r];
}

// A 64 x 32 texture: four colour bands across, darker in its bottom half.
uint32_t bandTexel(uint32_t x, uint32_t y)
{
    static constexpr uint32_t kBands[4] = {0xFF2020, 0x20FF20, 0x2020FF, 0xFFFF20};
    const uint32_t c = kBands[x / 16];
    return 0xFF000000 | (y < 16 ? c : (c >> 1 & 0x7F7F7F));
}

constexpr const char* kClothScript = R"(
    cloth = { Image0 = "cloth_image", SrcRect0 = {16, 0, 48, 32}, Size = {32, 32} })";

TEST_F(WaveMeshes, WithoutASpriteTheGridIsTheFallbackSizeOverAnEmptySource)
{
    startHeadless();
    installScripts({});
    ClothMesh cloth(4, 2, "missing_lua", "cloth", 0.0f, 0.5f, 0.0f, ClothMesh::Plain, V2(10, 20));
    EXPECT_EQ(cloth.getSprite(), nullptr);
    EXPECT_FLOAT_EQ(cloth.getWidth(), 512.0f);
    EXPECT_FLOAT_EQ(cloth.getHeight(), 16.0f);
    VX::RenderData& data = *cloth.getRenderData();
    ASSERT_EQ(data.getVertexCount(), 4u * 2u * 4u);
    EXPECT_TRUE(data.mTextures.empty());
    for (uint32_t v = 0; v < data.getVertexCount(); ++v) {
        EXPECT_EQ(uv(data, v), V2(0, 0)) << v;
        EXPECT_EQ(colour(data, v), VX::Color(0xFFFFFFFFu)) << v;
        EXPECT_EQ(z(data, v), 1.0f) << v;
    }
    // Quad (row 1, column 2): corners (2, 1), (3, 1), (3, 2), (2, 2) in that order.
    EXPECT_EQ(position(data, 24), V2(10 + 256, 28));
    EXPECT_EQ(position(data, 25), V2(10 + 384, 28));
    EXPECT_EQ(position(data, 26), V2(10 + 384, 36));
    EXPECT_EQ(position(data, 27), V2(10 + 256, 36));
    // The game's vertex format carries the normal, facing the viewer.
    const auto* normal = reinterpret_cast<const float*>(VX::vertexBytes(data) + 26 * VX::getVertexStride() +
                                                        VX::getVertexAttributeOffset(VX::VF_NORMAL));
    EXPECT_EQ(normal[0], 0.0f);
    EXPECT_EQ(normal[1], 0.0f);
    EXPECT_EQ(normal[2], -1.0f);
}

TEST_F(WaveMeshes, TheBuildMapsTheSpritesSourceRectangleAcrossTheGrid)
{
    startHeadless();
    installScripts({{"cloth_lua", kClothScript}});
    VX::Texture* texture = makeTexture("cloth_image", 64, 32, bandTexel);
    const int32_t refs = texture->getRefCount();
    {
        HairMesh hair(4, 2, "cloth_lua", "cloth", 0.0f, 2.0f, 0.0f, 0.5f, V2(0, 0));
        EXPECT_FLOAT_EQ(hair.getWidth(), 64.0f);
        VX::RenderData& data = *hair.getRenderData();
        ASSERT_EQ(data.mTextures.size(), 1u);
        const int32_t withMesh = texture->getRefCount();
        EXPECT_GT(withMesh, refs);
        for (uint32_t i = 0; i <= 4; ++i) {
            for (uint32_t j = 0; j <= 2; ++j) {
                const uint32_t v = cornerVertex(hair, i, j);
                EXPECT_FLOAT_EQ(uv(data, v).x, (16.0f + 32.0f * float(i) / 4.0f) / 64.0f) << i << "," << j;
                EXPECT_FLOAT_EQ(uv(data, v).y, 0.5f * float(j)) << i << "," << j;
                EXPECT_EQ(position(data, v), V2(16.0f * float(i), 32.0f * float(j)));
            }
        }
        // A rebuild without a texture drops the mesh's reference.
        hair.buildMesh(nullptr, VX::Color(0xFF808080u), VX::Rect());
        EXPECT_EQ(texture->getRefCount(), withMesh - 1);
        EXPECT_EQ(colour(data, 5), VX::Color(0xFF808080u));
        env->sprites->destroySprite(hair.getSprite());
    }
    EXPECT_EQ(texture->getRefCount(), refs);
}

TEST_F(WaveMeshes, CurvesAreFollowedPieceByPieceAndHoldTheLastValueOutside)
{
    const V2 curve[] = {{0.0f, 0.05f}, {0.125f, 0.0f}, {0.25f, 0.0f}, {1.0f, 0.5f}};
    const struct {
        float t, expected;
    } cases[] = {{0.0f, 0.05f}, {0.0625f, 0.025f}, {0.125f, 0.0f}, {0.625f, 0.25f},
                 {1.0f, 0.5f},  {1.5f, 0.5f},      {-0.5f, 0.5f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(WaveMesh::evaluateCurve(curve, 4, c.t), c.expected) << c.t;
}

// Every update reads the vertices the previous one wrote, so one mesh is stepped through time.
void stepTo(WaveMesh& mesh, float time)
{
    mesh.mTime = time;
    mesh.update();
}

TEST_F(WaveMeshes, OneRowOfClothMovesItsTopTangentiallyAndItsBottomRadially)
{
    startHeadless();
    installScripts({});
    ClothMesh cloth(8, 1, "missing_lua", "cloth", 0.0f, 0.25f, 0.0f, ClothMesh::Plain, V2(40, 30));
    VX::RenderData& data = *cloth.getRenderData();
    stepTo(cloth, 0.3f);
    // The right edge has the full amplitude 0.5; the rest points lie on the x axis through the
    // position, so the radial direction is +x and the tangential one -y.
    const V2 top = position(data, cornerVertex(cloth, 8, 0));
    EXPECT_EQ(top.x, 40.0f + 256.0f);
    EXPECT_NE(top.y, 30.0f);
    // The bottom corner moves along its direction from the position, apart from the lift in y.
    const V2 rest(40.0f + 256.0f, 38.0f);
    const V2 bottom = position(data, cornerVertex(cloth, 8, 1));
    V2 d = rest - V2(40, 30);
    d.normalize();
    const float along = (bottom.x - rest.x) / d.x;
    EXPECT_NE(along, 0.0f);
    // What x leaves of y after the radial move is the lift: H = L = A = 8, amplitude 0.5, p 0.6,
    // read at the corner's built x.
    const float radialY = rest.y + along * d.y;
    const float xs = rest.x / 8.0f, w = xs - 0.6f;
    const float lift = std::sin(xs - 1.2f) * (std::sin(w) + std::sin(2.0f * w)) / 2.0f;
    EXPECT_NEAR(bottom.y - radialY, 0.5f * lift * 8.0f * 0.75f, 1e-3f);
}

TEST_F(WaveMeshes, ADressHangsStillInItsTopTenthAndSwaysBelow)
{
    startHeadless();
    installScripts({});
    ClothMesh dress(4, 10, "missing_lua", "cloth", 15.0f, 0.5f, 0.3f, ClothMesh::Dress, V2(50, 10));
    VX::RenderData& data = *dress.getRenderData();
    for (float t : {0.1f, 0.7f, 1.9f}) {
        stepTo(dress, t);
        for (uint32_t i = 0; i <= 4; ++i) {
            const float u = float(i) / 4.0f;
            for (uint32_t j = 0; j <= 1; ++j) {
                const V2 rest(50.0f + 512.0f * u, 10.0f + 1.6f * float(j));
                const V2 bent = VX::rotatePointAround(rest, (1.0f - 0.65f * u) * 15.0f, 50.0f, 10.0f);
                const V2 at = position(data, cornerVertex(dress, i, j));
                EXPECT_NEAR(at.x, bent.x, 1e-4f) << i << "," << j;
                EXPECT_NEAR(at.y, bent.y, 1e-4f) << i << "," << j;
            }
        }
        const V2 hem = position(data, cornerVertex(dress, 4, 10));
        const V2 hemBent = VX::rotatePointAround(V2(562, 26), 0.35f * 15.0f, 50.0f, 10.0f);
        EXPECT_GT(VX::distance(hem, hemBent), 1e-3f) << t;
        // A dress keeps the colour it was built with.
        EXPECT_EQ(colour(data, cornerVertex(dress, 4, 10)), VX::Color(0xFFFFFFFFu));
    }
}

TEST_F(WaveMeshes, TheLiftReadsThePositionsTheLastStepLeft)
{
    startHeadless();
    installScripts({});
    HairMesh hair(6, 2, "missing_lua", "hair", 0.0f, 0.5f, 0.0f, 0.0f, V2(20, 20));
    VX::RenderData& data = *hair.getRenderData();
    const uint32_t v = cornerVertex(hair, 6, 2);
    const float xBuilt = position(data, v).x;

    stepTo(hair, 0.4f);
    const V2 first = position(data, v);
    // Hair: H 16, wave length 64, lift unit 96; p = 0.8; the right edge has amplitude 1.
    auto lift = [](float xOld) {
        const float xs = xOld / 64.0f, w = xs - 0.8f;
        return std::sin(xs - 1.6f) * (std::sin(w) + std::sin(2.0f * w)) / 2.0f * 96.0f * 0.25f;
    };
    stepTo(hair, 0.4f);
    const V2 second = position(data, v);
    EXPECT_EQ(second.x, first.x);  // the waves themselves do not depend on the old position
    EXPECT_NEAR(second.y - first.y, lift(first.x) - lift(xBuilt), 1e-3f);
    EXPECT_GT(std::abs(second.y - first.y), 1e-3f);
}

TEST_F(WaveMeshes, TheRootOfACurlOnlyTurnsWhileItsTipBendsLessWithStiffness)
{
    startHeadless();
    installScripts({});
    const struct {
        float stiffness, tipTurn;
    } cases[] = {{0.0f, 30.0f}, {1.0f, 30.0f * 0.35f}};
    for (const auto& c : cases) {
        HairMesh hair(5, 2, "missing_lua", "hair", 30.0f, 0.25f, 0.0f, c.stiffness, V2(60, 40));
        // Amplitude u is 0 at the root column: those corners only take the rest rotation.
        hair.mSpeed = 0.0f;
        stepTo(hair, 2.0f);
        VX::RenderData& data = *hair.getRenderData();
        for (uint32_t j = 0; j <= 2; ++j) {
            const V2 bent = VX::rotatePointAround(V2(60.0f, 40.0f + 4.0f * float(j)), 30.0f, 60.0f, 40.0f);
            const V2 at = position(data, cornerVertex(hair, 0, j));
            EXPECT_NEAR(at.x, bent.x, 1e-4f);
            EXPECT_NEAR(at.y, bent.y, 1e-4f);
        }
        // Speed 0 freezes the phase: the top right corner's radial wave (weight 0) leaves it on
        // its turned rest direction, displaced only along the tangent and by the lift.
        const V2 tip = position(data, cornerVertex(hair, 5, 0));
        const V2 restTip = VX::rotatePointAround(V2(316, 40), c.tipTurn, 60.0f, 40.0f);
        V2 d = restTip - V2(60, 40);
        d.normalize();
        const V2 n(d.y, -d.x);
        const float s2 = std::sin(restTip.x * 5.0f / 32.0f);
        const float tangential = -2.0f * s2;  // Q = H / 4 = 2, amplitude 1
        EXPECT_NEAR(tip.x, restTip.x + tangential * n.x, 1e-3f) << c.stiffness;
        EXPECT_EQ(colour(data, cornerVertex(hair, 5, 0)), VX::Color(0xFFFFFFFFu));
    }
}

TEST_F(WaveMeshes, ClothShadeGrowsWithDisplacementAndNeverWraps)
{
    startHeadless();
    installScripts({});
    for (int32_t kind : {int32_t(ClothMesh::Plain), int32_t(ClothMesh::Kapor)}) {
        ClothMesh cloth(16, 4, "missing_lua", "cloth", 10.0f, 0.5f, 0.0f, kind, V2(0, 100));
        VX::RenderData& data = *cloth.getRenderData();
        uint8_t lowest = 255, highest = 0;
        for (int step = 1; step <= 120; ++step) {
            stepTo(cloth, 0.05f * float(step));
            for (uint32_t v = 0; v < data.getVertexCount(); ++v) {
                const VX::Color c = colour(data, v);
                EXPECT_EQ(c.r(), c.g());
                EXPECT_EQ(c.a(), 255);
                lowest = std::min(lowest, c.r());
                highest = std::max(highest, c.r());
            }
        }
        // 0.75 where nothing moves, up to 1 at full displacement; past it the packed value would
        // have wrapped below 0.25.
        EXPECT_EQ(lowest, 191) << kind;
        EXPECT_GT(highest, 191) << kind;
        EXPECT_LE(highest, 255) << kind;
    }
}

TEST_F(WaveMeshes, ClothDrawsItsSpriteOverTheGridAndBendsIt)
{
    startWindowed();
    installScripts({{"cloth_lua", kClothScript}});
    makeTexture("cloth_image", 64, 32, bandTexel);
    ClothMesh cloth(8, 4, "cloth_lua", "cloth", 0.0f, 2.0f, 0.0f, ClothMesh::Plain, V2(24, 16));
    ASSERT_NE(cloth.getSprite(), nullptr);

    const std::vector<uint32_t> rest = frame([&] { env->render->drawRenderData(cloth.getRenderData()); });
    // The source rectangle's two middle bands cover the 64 x 64 grid; the texture's bottom half
    // darkens the lower half.
    EXPECT_EQ(at(rest, 30, 20), 0xFF20FF20u);
    EXPECT_EQ(at(rest, 80, 20), 0xFF2020FFu);
    EXPECT_EQ(at(rest, 30, 70), 0xFF107F10u);
    EXPECT_EQ(at(rest, 100, 40), 0xFF000000u);
    EXPECT_TRUE(VX::test::matchesReference("cloth_mesh_rest", rest, kW, kH));

    stepTo(cloth, 0.35f);
    const std::vector<uint32_t> waved = frame([&] { env->render->drawRenderData(cloth.getRenderData()); });
    EXPECT_NE(waved, rest);
    EXPECT_TRUE(VX::test::matchesReference("cloth_mesh_waved", waved, kW, kH));
}

} // namespace
