// Sprites and fast sprites drawn for real through the render system and the GL device, checked at
// a few pixels whose colour follows from the geometry and against reference images.
#include <gtest/gtest.h>

#include "offscreen_gl.h"
#include "reference_image.h"
#include "render/fast_sprite.h"
#include "render/image.h"
#include "render/sprite.h"
#include "render/sprite_manager.h"
#include "render_fixture.h"
#include "scene_pixels.h"
#include "../core/data_fixture.h"

namespace VX {
namespace {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00;
constexpr uint32_t kBackground = 0xFF000000;

// Quadrants of one colour each: top-left red, top-right green, bottom-left blue, bottom-right yellow.
class QuadrantImage : public Image {
public:
    explicit QuadrantImage(uint32_t side) {
        mWidth = mHeight = side;
        mFormat = IMAGE_FORMAT_RGBA;
        mPixels.resize(size_t(side) * side * 4);
        for (uint32_t y = 0; y < side; ++y) {
            for (uint32_t x = 0; x < side; ++x) {
                const uint32_t c = y < side / 2 ? (x < side / 2 ? kRed : kGreen) : (x < side / 2 ? kBlue : kYellow);
                uint8_t* p = &mPixels[(size_t(y) * side + x) * 4];
                p[0] = uint8_t(c >> 16);
                p[1] = uint8_t(c >> 8);
                p[2] = uint8_t(c);
                p[3] = 255;
            }
        }
    }
    int load(const std::string&, const std::string&) override { return 0; }
    uint32_t getPitch() const override { return mWidth * 4; }
};

class SpritePixels : public ::testing::Test {
protected:
    static constexpr int kW = 128, kH = 96;

    void SetUp() override {
        window = test::OffscreenWindow::create(kW, kH);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        env = std::make_unique<test::RenderEnvironment>(kW, kH, kW, kH, 21, window);
        env->render->init();
        ASSERT_NE(env->render->getDevice(), nullptr);
        sprites = std::make_unique<SpriteManager<Sprite>>();
        fastSprites = std::make_unique<SpriteManager<FastSprite>>();
        quadrants = env->textures->createTextureFromImage(std::make_unique<QuadrantImage>(32), "quadrants", "default");
        env->render->beginFrame();  // one frame uploads the texture
        env->render->renderFrame();
        ASSERT_TRUE(quadrants->isReady());
    }
    void TearDown() override {
        sprites.reset();
        fastSprites.reset();
        if (quadrants) {
            env->textures->releaseTexture(quadrants);
        }
        env.reset();
        SDL_DestroyWindow(window);
    }

    // Clears the scene, runs `draw` inside a frame and returns the scene's pixels.
    template <class Draw>
    std::vector<uint32_t> frame(Draw&& draw) {
        return test::drawFrame(*env->render, draw);
    }
    static uint32_t at(const std::vector<uint32_t>& px, int x, int y) { return test::colourAt(px, kW, x, y); }
    // Each colour channel within `tolerance` (for interpolated vertex colours).
    static bool near(uint32_t a, uint32_t b, int tolerance) {
        for (int s = 0; s < 24; s += 8) {
            if (std::abs(int(a >> s & 255) - int(b >> s & 255)) > tolerance) {
                return false;
            }
        }
        return true;
    }

    test::DataEnvironment data;
    SDL_Window* window = nullptr;
    std::unique_ptr<test::RenderEnvironment> env;
    std::unique_ptr<SpriteManager<Sprite>> sprites;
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
    data.root.write("sprites.lua", R"(
        wave = { Image0 = "quadrants", Pos = {16, 16}, Size = {96, 64}, ClipRect = {24, 20, 100, 72},
                 Mesh = { sizeX = 4, sizeY = 2, Vertecies = {
                     {x = 2, y = 1, Pos = {48, 44}, Color = {255, 255, 255, 255}},
                     {x = 0, y = 2, Pos = {0, 64}, Color = {255, 255, 255, 0}} } } })");
    data.root.write("filelist.lua", "directories = { pc = { {'/list.lua'} } }");
    data.root.write("list.lua", "name = 'default'\nfilelist = { {name = 'sprites_lua', filename = '/sprites.lua'} }");
    data.start();
    data.fs().loadDirectory("pc");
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
