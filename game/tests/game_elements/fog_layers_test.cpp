// The layered fog meshes written on the CPU: the water's one-cell quad (scroll, tiling, alpha),
// the glow's cell of 6 x 6 quads fading toward dry sides, the darkness over the whole grid clear
// inside its circle, and the speeds and the index check every layer shares.
#include "game/game_elements/field_objects/fog_layers.h"
#include "game/game_field/game_field_properties.h"

#include "core/raise_error.h"
#include "render/render_data.h"

#include "support/mesh_stage.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

class FogLayersTest : public test::MeshStage
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startHeadless());
        grid.mCellWidth = 90.0f;
        grid.mCellHeight = 90.0f;
        grid.mGridWidth = 9;
        grid.mGridHeight = 9;
        grid.mGridOffsetX = grid.mBasigGridOffsetX = 100;
        grid.mGridOffsetY = grid.mBasigGridOffsetY = 20;
    }
    static float alpha(const VX::RenderData& data, unsigned vertex) { return colour(data, vertex).a() / 255.0f; }

    GameFieldProperties grid;
};

TEST_F(FogLayersTest, AWaterLayerCoversItsCellAndScrollsItsOwnWay)
{
    FogLayers water(FogLayers::Form::SingleCell, {-1.0f, -1.0f}, {1.3f, -1.3f}, "path_game_element");
    water.configure(2, "water_image;foam_image");
    EXPECT_EQ(water.textureName(), "water_image") << "every layer takes the first name";
    water.buildWithTextureSize(grid, {180.0f, 360.0f});
    ASSERT_TRUE(water.built());
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(water.placeOnCell(i, 2, 3, grid, 20.0f, 0.8f));
    VX::RenderData& first = *water.mLayers[0];
    VX::RenderData& second = *water.mLayers[1];
    const VX::Vector2<float> corners[4] = {{280, 290}, {370, 290}, {370, 380}, {280, 380}};
    for (unsigned k = 0; k < 4; ++k)
    {
        EXPECT_EQ(position(first, k), corners[k]) << k;
        EXPECT_FLOAT_EQ(z(first, k), 1.0f);
    }
    // At 20 s the clock has moved one texture unit: su = 90/360 across, sv = 90/180 down.
    EXPECT_NEAR(uv(first, 0).x, -1.0f + 2 * 0.25f, 1e-5f);
    EXPECT_NEAR(uv(first, 0).y, -1.0f + 3 * 0.5f, 1e-5f);
    EXPECT_NEAR(uv(first, 2).x, -1.0f + 3 * 0.25f, 1e-5f);
    EXPECT_NEAR(uv(first, 2).y, -1.0f + 4 * 0.5f, 1e-5f);
    EXPECT_NEAR(uv(second, 0).x, 1.3f + 2 * 0.25f, 1e-5f) << "the second layer scrolls the other way across";
    EXPECT_NEAR(uv(second, 0).y, -1.3f + 3 * 0.5f, 1e-5f);
    EXPECT_NEAR(alpha(first, 0), 0.8f, 0.01f);
    EXPECT_NEAR(alpha(second, 0), 0.4f, 0.01f) << "the second layer at half the alpha";

    FogLayers bare(FogLayers::Form::SingleCell, {-1.0f, -1.0f}, {1.3f, -1.3f}, "path_game_element");
    bare.configure(1, "missing_image");
    bare.buildWithTextureSize(grid, {0.0f, 0.0f});
    EXPECT_FALSE(bare.placeOnCell(0, 2, 3, grid, 20.0f, 1.0f)) << "no texture size: the layer is left out";
    FogLayers none(FogLayers::Form::SingleCell, {-1.0f, -1.0f}, {1.3f, -1.3f}, "path_game_element");
    none.configure(0, "water_image");
    none.buildWithTextureSize(grid, {180.0f, 360.0f});
    EXPECT_FALSE(none.built());
    EXPECT_FALSE(none.placeOnCell(0, 2, 3, grid, 0.0f, 1.0f)) << "no layers: nothing to place";
}

TEST_F(FogLayersTest, AGlowFadesTowardItsDrySidesOnly)
{
    FogLayers glow(FogLayers::Form::SubdividedCell, {1.0f, 1.0f}, {-1.3f, 1.3f}, "path_two_game_element");
    glow.configure(2, "glow_image");
    glow.buildWithTextureSize(grid, {0.0f, 0.0f});
    ASSERT_TRUE(glow.built());
    VX::RenderData& data = *glow.mLayers[0];
    ASSERT_EQ(VX::vertexCount(data), 144u);
    EXPECT_EQ(position(data, 0), (VX::Vector2<float>{100, 20 + 90})) << "built one row's height below the offset";

    // Cell (1, 1): top-left (190, 110), centre (235, 155), sub-quads of 15 px.
    glow.placeSubdivided(0, 1, 1, grid, {});
    for (unsigned v = 0; v < 144; ++v)
        ASSERT_FLOAT_EQ(alpha(data, v), 1.0f) << "no dry side: full everywhere, vertex " << v;
    EXPECT_EQ(position(data, 4 * 35 + 2), (VX::Vector2<float>{280, 200}));

    glow.placeSubdivided(0, 1, 1, grid, {{1, 0}});
    // Vertex 3 of sub-quad (row 0, column 5) sits at x = 265, 30 px right of the centre.
    EXPECT_NEAR(alpha(data, 4 * 5 + 3), 1.0f - 30.0f / 40.0f, 0.01f);
    // Its right edge at x = 280 is 45 px out: past 40 px, clear.
    EXPECT_FLOAT_EQ(alpha(data, 4 * 5 + 1), 0.0f);
    // Left of the centre nothing fades.
    EXPECT_FLOAT_EQ(alpha(data, 0), 1.0f);

    glow.placeSubdivided(0, 1, 1, grid, {{0, -1}, {-1, 0}});
    EXPECT_FLOAT_EQ(alpha(data, 0), 0.0f) << "the corner between two dry sides";
    EXPECT_FLOAT_EQ(alpha(data, 4 * 35 + 2), 1.0f) << "the far corner stays";
}

TEST_F(FogLayersTest, TheDarknessIsClearInsideTheCircleAndRampsOverAHundredPixels)
{
    FogLayers dark(FogLayers::Form::FieldGrid, {1.0f, 1.0f}, {-1.3f, 1.3f}, "darkness_game_element");
    dark.configure(2, "dark_image");
    dark.buildWithTextureSize(grid, {256.0f, 256.0f});
    VX::RenderData& first = *dark.mLayers[0];
    ASSERT_EQ(VX::vertexCount(first), 4u * 81u);
    EXPECT_EQ(position(first, 0), (VX::Vector2<float>{100, 110})) << "the grid covers field rows 1 to 9";
    EXPECT_EQ(position(first, 4 * 80 + 2), (VX::Vector2<float>{910, 920}));

    const VX::Vector2<float> centre{100, 110}; // the first vertex
    struct Case
    {
        float radius;
        float alpha0; // vertex 0 stands on the centre
    };
    for (const Case c : {Case{40.0f, 0.1f}, Case{50.0f, 0.0f}, Case{-50.0f, 1.0f}, Case{0.0f, 0.5f}})
    {
        dark.updateFieldGrid(grid, 0.0f, centre, c.radius, 0.8f);
        EXPECT_NEAR(alpha(first, 0), 0.8f * c.alpha0, 0.01f) << c.radius;
        EXPECT_NEAR(alpha(*dark.mLayers[1], 0), 0.4f * c.alpha0, 0.01f) << "later layers at half, " << c.radius;
    }
    // Vertex 1 lies 90 px from the centre: radius 90 is half-way up the ramp.
    dark.updateFieldGrid(grid, 0.0f, centre, 90.0f, 1.0f);
    EXPECT_NEAR(alpha(first, 1), 0.5f, 0.01f);

    // A one-column grid maps the texture over its one cell instead of dividing by zero.
    GameFieldProperties narrow;
    narrow.mGridWidth = 1;
    narrow.mGridHeight = 1;
    FogLayers thin(FogLayers::Form::FieldGrid, {1.0f, 1.0f}, {-1.3f, 1.3f}, "darkness_game_element");
    thin.configure(1, "dark_image");
    thin.buildWithTextureSize(narrow, {256.0f, 256.0f});
    thin.updateFieldGrid(narrow, 3.0f, {0, 0}, 10.0f, 1.0f);
    for (unsigned v = 0; v < 4; ++v)
        EXPECT_TRUE(std::isfinite(uv(*thin.mLayers[0], v).x) && std::isfinite(uv(*thin.mLayers[0], v).y)) << v;
}

TEST_F(FogLayersTest, LaterLayersDrawNewSpeedsAtEachBuildAndABadIndexIsFatal)
{
    FogLayers water(FogLayers::Form::SingleCell, {-1.0f, -1.0f}, {1.3f, -1.3f}, "path_game_element");
    water.configure(4, "water_image");
    water.buildWithTextureSize(grid, {64.0f, 64.0f});
    EXPECT_EQ(water.mLayerSpeeds[0], (VX::Vector2<float>{-1.0f, -1.0f}));
    EXPECT_EQ(water.mLayerSpeeds[1], (VX::Vector2<float>{1.3f, -1.3f}));
    const auto firstSpeeds = water.mLayerSpeeds;
    for (int i = 2; i < 4; ++i)
    {
        EXPECT_LE(std::abs(water.mLayerSpeeds[i].x), 2.0f);
        EXPECT_LE(std::abs(water.mLayerSpeeds[i].y), 2.0f);
    }
    water.buildWithTextureSize(grid, {64.0f, 64.0f});
    EXPECT_EQ(water.mLayerSpeeds[0], firstSpeeds[0]);
    EXPECT_NE(water.mLayerSpeeds[2], firstSpeeds[2]) << "a rebuild draws the random speeds anew";

    // A mesh too small for its form is a fatal error naming the owner's source.
    std::string report;
    const VX::ErrorReporter previous = VX::setErrorReporter([&](const std::string&, const std::string& text) -> VX::ErrorReply {
        report = text;
        throw std::runtime_error("fatal");
    });
    water.mLayers[0]->allocateVertices(2);
    EXPECT_THROW(water.placeOnCell(0, 0, 1, grid, 0.0f, 1.0f), std::runtime_error);
    VX::setErrorReporter(previous);
    EXPECT_NE(report.find("ATATA"), std::string::npos);
    EXPECT_NE(report.find("path_game_element"), std::string::npos);
}

} // namespace
