// Sprites and fast sprites drawn for real through the render system and the GL device, checked at
// a few pixels whose colour follows from the geometry and against reference images.
#include "animation_pixels_fixture.h"
#include "render/fast_sprite.h"

namespace VX {
namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00;
constexpr uint32_t kBackground = 0xFF000000;

// Texture "quadrants", 32 x 32: top-left red, top-right green, bottom-left blue, bottom-right yellow.
class SpritePixels : public test::AnimationPixels {
protected:
    static constexpr uint32_t kSide = 32;

    void SetUp() override {
        AnimationPixels::SetUp();
        if (HasFatalFailure()) return;
        fastSprites = std::make_unique<SpriteManager<FastSprite>>();
        quadrants = makeTexture("quadrants", kSide, kSide, [](uint32_t x, uint32_t y) {
            return y < kSide / 2 ? (x < kSide / 2 ? kRed : kGreen) : (x < kSide / 2 ? kBlue : kYellow);
        });
    }
    void TearDown() override {
        fastSprites.reset();
        AnimationPixels::TearDown();
    }

    std::unique_ptr<SpriteManager<FastSprite>> fastSprites;
    Texture* quadrants = nullptr;
};

TEST_F(SpritePixels, AMirroredRotatedSprite) {
    Sprite* s = sprites->createSpriteFromTexture(quadrants);
    s->setSize(Vector2<float>(40, 40));
    s->setPositionXY(44, 28);
    s->setRotCenter(Vector2<float>(20, 20));
    s->setMirrorH(true);
    s->setAngle(90);
    s->updateVertices();
    const std::vector<uint32_t> px = frame([&] { s->draw(); });
    // Mirrored, the top-left quarter shows green; a quarter turn clockwise about the centre (64, 48)
    // carries the top-left quarter to the top-right: green at (74, 38), red at (74, 58) ...
    EXPECT_EQ(at(px, 74, 38), kGreen);
    EXPECT_EQ(at(px, 54, 38), kYellow);
    EXPECT_EQ(at(px, 74, 58), kRed);
    EXPECT_EQ(at(px, 54, 58), kBlue);
    EXPECT_EQ(at(px, 40, 48), kBackground);
    EXPECT_TRUE(test::matchesReference("sprite_mirrored_rotated", px, kW, kH));
}

TEST_F(SpritePixels, AMeshSpriteCutByItsClipRectangle) {
    // A 4 x 2 grid whose middle vertex is pulled down and whose bottom-left corner is tinted,
    // drawn cell by cell and clipped to a window.
    installScripts({{"sprites_lua", R"(
        wave = { Image0 = "quadrants", Pos = {16, 16}, Size = {96, 64}, ClipRect = {24, 20, 100, 72},
                 Mesh = { sizeX = 4, sizeY = 2, Vertecies = {
                     {x = 2, y = 1, Pos = {48, 44}, Color = {255, 255, 255, 255}},
                     {x = 0, y = 2, Pos = {0, 64}, Color = {255, 255, 255, 0}} } } })"}});
    Sprite* s = sprites->createSprite("sprites_lua", "wave", "default");
    ASSERT_EQ(s->getVertexCount(), 15u);
    s->setClipping(true);
    s->updateVertices();
    const std::vector<uint32_t> px = frame([&] { s->draw(); });
    // Inside the clip rectangle the quadrants keep their places; outside nothing is drawn.
    EXPECT_EQ(at(px, 30, 24), kRed);
    EXPECT_EQ(at(px, 96, 24), kGreen);
    EXPECT_EQ(at(px, 96, 70), kYellow);
    EXPECT_EQ(at(px, 20, 40), kBackground);
    EXPECT_EQ(at(px, 104, 40), kBackground);
    EXPECT_EQ(at(px, 60, 18), kBackground);
    EXPECT_EQ(at(px, 60, 76), kBackground);
    // The transparent corner fades the bottom-left cell towards the background.
    EXPECT_NE(at(px, 26, 70), kBlue);
    EXPECT_TRUE(test::matchesReference("sprite_mesh_clipped", px, kW, kH));
}

TEST_F(SpritePixels, FastSpritesAndUntexturedSprites) {
    Sprite* gradient = sprites->createSpriteFromTexture(nullptr);
    gradient->setSize(Vector2<float>(40, 20));
    gradient->setPositionXY(4, 4);
    // Grid order: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
    gradient->setVertexColor(0, Color(kRed));
    gradient->setVertexColor(1, Color(kGreen));
    gradient->setVertexColor(2, Color(kBlue));
    gradient->setVertexColor(3, Color(kYellow));
    gradient->updateVertices();
    FastSprite* glyph = fastSprites->createSpriteFromTexture("quadrants", "default");
    glyph->mPosition = Vector2<float>(60, 40);
    glyph->mSize = Vector2<float>(32, 32);
    glyph->mClipRect = Rect(70, 0, 128, 96);
    glyph->mClipping = true;
    glyph->mMirrorH = true;
    glyph->setBlendMode(RenderData::BlendAdd);
    const std::vector<uint32_t> px = frame([&] {
        gradient->draw();
        glyph->draw();
    });
    // Vertex colours: the corner pixels are close to their vertex's colour.
    EXPECT_TRUE(near(at(px, 4, 4), kRed, 40)) << std::hex << at(px, 4, 4);
    EXPECT_TRUE(near(at(px, 43, 4), kGreen, 40)) << std::hex << at(px, 43, 4);
    EXPECT_TRUE(near(at(px, 4, 23), kBlue, 40)) << std::hex << at(px, 4, 23);
    EXPECT_TRUE(near(at(px, 43, 23), kYellow, 40)) << std::hex << at(px, 43, 23);
    // The glyph's left 10 units are cut; mirrored, its top-left quarter shows green.
    EXPECT_EQ(at(px, 66, 44), kBackground);
    EXPECT_EQ(at(px, 72, 44), kGreen);
    EXPECT_EQ(at(px, 88, 68), kBlue);
    EXPECT_TRUE(test::matchesReference("fast_sprite_and_vertex_colours", px, kW, kH));
}

}  // namespace
}  // namespace VX
