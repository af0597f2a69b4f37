// The whole frame through the GL device: the scene texture blitted into windows of other aspects,
// brightness fades and the distortion pass.
#include <gtest/gtest.h>

#include <cmath>

#include "offscreen_render.h"
#include "render/distortion_shader.h"
#include "reference_image.h"

using namespace VX;

namespace {

// With 64 columns, x * 4 in sceneColour ends at 252 and stays inside the red byte.
constexpr int kVW = 64, kVH = 48;

// Columns of the scene: a distinct red per column, green per row band.
uint32_t sceneColour(int x, int y) { return 0xFF000000u | uint32_t(x * 4) << 16 | uint32_t(y < 24 ? 0x40 : 0xC0) << 8 | 0x20; }

// The window size differs by test, so there is no SetUp: a test must call open before it touches
// env. Format word 21 matches the layout of EngineVertex, which drawScene writes directly.
struct FramePixels : ::testing::Test, test::OffscreenRender {
    void open(int ww, int wh) { openOffscreen(kVW, kVH, ww, wh, 21); }
    void TearDown() override { closeOffscreen(); }

    // One untextured quad per column: the scene holds sceneColour exactly.
    void drawScene()
    {
        for (int x = 0; x < kVW; ++x)
            for (int band = 0; band < 2; ++band) {
                // The data has no texture list, so the vertex colour alone decides the pixel.
                // Edges lie on whole pixels and all four corners share a colour, leaving nothing
                // to blend.
                RenderData d;
                d.allocateVertices(4);
                auto* v = reinterpret_cast<test::EngineVertex*>(d.mVertexArray->bytes.data());
                const float l = float(x), r = float(x + 1), t = band ? 24.0f : 0.0f, b = band ? 48.0f : 24.0f;
                const uint32_t c = sceneColour(x, band * 24);
                v[0] = {l, t, 0, c, 0, 0};
                v[1] = {r, t, 0, c, 1, 0};
                v[2] = {r, b, 0, c, 1, 1};
                v[3] = {l, b, 0, c, 0, 1};
                env->render->drawRenderData(&d);
            }
    }

    std::vector<uint32_t> readWindow(uint32_t* w = nullptr, uint32_t* h = nullptr)
    {
        gfx::Surface* bb = nullptr;
        env->render->getDevice()->getBackBuffer(0, &bb);
        std::vector<uint32_t> px;
        uint32_t pw = 0, ph = 0;
        EXPECT_EQ(env->render->getDevice()->readPixels(bb, &px, &pw, &ph), gfx::Ok);
        // getBackBuffer hands out a reference, which is given back once the pixels are copied.
        bb->release();
        if (w) *w = pw;
        if (h) *h = ph;
        return px;
    }
};

TEST_F(FramePixels, TheSceneIsBlittedTexelForPixelBetweenLetterboxBars)
{
    open(128, kVH); // twice as wide: bars of 32 pixels left and right
    env->render->beginFrame();
    drawScene();
    env->render->renderFrame();
    uint32_t w = 0, h = 0;
    const auto px = readWindow(&w, &h);
    ASSERT_EQ(w, 128u);
    for (int y = 0; y < kVH; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Bars are compared without their alpha; the scene pixels below must match in alpha
            // too.
            EXPECT_EQ(px[y * 128 + x] & 0xFFFFFF, 0u) << x << "," << y;
            EXPECT_EQ(px[y * 128 + 96 + x] & 0xFFFFFF, 0u) << 96 + x << "," << y;
        }
        for (int x = 0; x < kVW; ++x) EXPECT_EQ(px[y * 128 + 32 + x], sceneColour(x, y)) << x << "," << y;
    }
    EXPECT_EQ(env->host.cursorDraws, 1);
    // The height fits exactly, so the scale is 1 although the window is twice as wide.
    EXPECT_FLOAT_EQ(env->host.cursorScale, 1.0f);
}

TEST_F(FramePixels, ASmallerWindowScalesTheFittedScene)
{
    // The width limits the scale: 96 / 64 = 1.5, so the height is 72 and 12 rows remain above and
    // below. Rows 5 and 90 checked below lie in those bars.
    open(96, 96); // 96 x 72 at (0, 12), scale 1.5
    env->render->beginFrame();
    drawScene();
    env->render->renderFrame();
    const auto px = readWindow();
    for (int x = 0; x < 96; ++x) {
        EXPECT_EQ(px[5 * 96 + x] & 0xFFFFFF, 0u);
        EXPECT_EQ(px[90 * 96 + x] & 0xFFFFFF, 0u);
    }
    EXPECT_FLOAT_EQ(env->host.cursorScale, 1.5f);
    // At 1.5 texels no longer fall on whole pixels, so the picture is compared with a stored one
    // instead of with sceneColour.
    EXPECT_TRUE(test::matchesReference("letterbox_scaled", px, 96, 96));
}

TEST_F(FramePixels, BrightnessFadesTheFrameToTheFadeColourBlackUntilOneIsSet)
{
    open(kVW, kVH);
    struct Case {
        float brightness;
        bool setColour;
        uint32_t colour;
        // The share of the scene that remains. Brightness 0.5 fades with alpha 127 of 255, as
        // 127.5 is cut, so about 0.502 stays; above 1 the scene is left whole.
        float keep;
    } cases[] = {// The rows that set no colour come first: they see the render system's own.
                 {1.0f, false, 0xFF000000u, 1.0f},
                 {1.5f, false, 0xFF000000u, 1.0f},
                 {0.5f, false, 0xFF000000u, 1.0f - 127.0f / 255.0f},
                 {0.0f, false, 0xFF000000u, 0.0f},
                 {0.0f, true, 0xFF0E3B43u, 0.0f},
                 {0.5f, true, 0xFF0E3B43u, 1.0f - 127.0f / 255.0f},
                 // The fade's alpha comes from the brightness alone.
                 {0.5f, true, 0x000E3B43u, 1.0f - 127.0f / 255.0f},
                 {1.0f, true, 0xFF0E3B43u, 1.0f}};
    for (const Case& c : cases) {
        env->render->mBrightness = c.brightness;
        // The colour stays set for the rows that follow.
        if (c.setColour)
            env->render->mFadeColour = c.colour;
        env->render->beginFrame();
        drawScene();
        env->render->renderFrame();
        const auto px = readWindow();
        for (int x : {0, 20, 63}) {
            const uint32_t s = sceneColour(x, 30);
            const uint32_t p = px[30 * kVW + x];
            for (int sh = 0; sh < 24; sh += 8) {
                const float scene = float((s >> sh) & 0xFF), fade = float((c.colour >> sh) & 0xFF);
                // At x = 20, brightness 0.5 and the set colour, red is 80 x 0.502 + 14 x 0.498,
                // about 47. One step of rounding is allowed.
                EXPECT_NEAR(int((p >> sh) & 0xFF), int(std::lround(scene * c.keep + fade * (1.0f - c.keep))), 1)
                    << "brightness " << c.brightness << " colour " << std::hex << c.colour << std::dec << " at " << x;
            }
        }
    }
}

TEST_F(FramePixels, DistortionShiftsTheSceneWhereTheMapSaysSo)
{
    open(kVW, kVH);
    ShaderProgram* program = env->render->mDistortionProgram;
    // The pass needs its shader, which this test builds itself before the first distorted frame.
    ASSERT_EQ(env->render->createPixelShader(program, kDistortionShader), 0);

    // A map of 127/127 everywhere copies the scene unchanged.
    env->render->beginFrame();
    drawScene();
    // Nothing is drawn between begin and end, so the map keeps its neutral value.
    env->render->beginDistortion();
    env->render->endDistortion();
    env->render->renderFrame();
    auto px = readWindow();
    for (int y : {3, 30})
        for (int x = 0; x < kVW; ++x) EXPECT_EQ(px[y * kVW + x], sceneColour(x, y)) << x << "," << y;

    // A red stripe (255) over rows 8..16 moves the reads there by (1 - 0.498039) x 0.15 of the width.
    env->render->beginFrame();
    drawScene();
    env->render->beginDistortion();
    RenderData stripe;
    stripe.allocateVertices(4);
    auto* v = reinterpret_cast<test::EngineVertex*>(stripe.mVertexArray->bytes.data());
    const uint32_t red = 0xFFFF7F7F;
    v[0] = {0, 8, 0, red, 0, 0};
    v[1] = {64, 8, 0, red, 1, 0};
    v[2] = {64, 16, 0, red, 1, 1};
    v[3] = {0, 16, 0, red, 0, 1};
    // Drawn between beginDistortion and endDistortion, the quad goes into the map and its colour
    // is read as an offset, not shown.
    env->render->drawRenderData(&stripe);
    env->render->endDistortion();
    env->render->renderFrame();
    px = readWindow();
    const float shift = (1.0f - 0.498039f) * 0.15f * kVW; // 4.82 pixels
    // Stops at 50 so that reads about 5 columns to the right stay inside the 64 wide scene. Column
    // 10 reads at 14.82 and expects a red of about 59.
    for (int x = 0; x < 50; ++x) {
        // Bilinear read between columns x + 4 and x + 5 of the red gradient (4 per column).
        const float expected = (float(x) + shift) * 4.0f;
        // Row 12 is the middle of the stripe, away from its blended edges; 2.5 is less than the 4
        // between neighbouring columns, so a shift wrong by a column fails.
        EXPECT_NEAR(float((px[12 * kVW + x] >> 16) & 0xFF), expected, 2.5f) << x;
        EXPECT_EQ(px[3 * kVW + x], sceneColour(x, 3)) << "outside the stripe " << x;
    }
    EXPECT_TRUE(test::matchesReference("distortion_stripe", px, kVW, kVH));
}

TEST_F(FramePixels, ALostDeviceIsRebuiltAndDrawsAgain)
{
    open(kVW, kVH);
    env->render->beginFrame();
    drawScene();
    env->render->renderFrame();
    env->render->getDevice()->simulateDeviceLoss(1);
    // The loss shows in the result of present; the frames after it then run without special
    // handling by the caller.
    EXPECT_EQ(env->render->present(), gfx::ErrDeviceLost);
    env->render->beginFrame(); // still lost: skipped
    drawScene();
    env->render->renderFrame();
    env->render->beginFrame(); // reset: every render texture and buffer made anew
    drawScene();
    env->render->renderFrame();
    // The recorder has listened since the environment was built, so these two are all the
    // notifications sent, across loss and recovery together.
    EXPECT_EQ(env->notifications.codes, (std::vector<int32_t>{1, 1}));
    EXPECT_TRUE(env->log.contains("DEVICE LOST!"));
    const auto px = readWindow();
    // The scene was drawn again after the reset, so matching pixels show that the new scene
    // texture and buffers work, not that old contents survived.
    for (int x = 0; x < kVW; x += 7) EXPECT_EQ(px[40 * kVW + x], sceneColour(x, 40)) << x;
    EXPECT_EQ(env->render->present(), gfx::Ok);
}

} // namespace
