// The render system drawing for real through the GL device on an off-screen window, compared with
// expected colours and with reference images.
#include <gtest/gtest.h>

#include <cstring>

#include "offscreen_render.h"
#include "reference_image.h"
#include "scene_pixels.h"

using namespace VX;

namespace {

// Draws hand-built quads and checks the pixels that come out. A test makes its textures first,
// since texture() runs a whole frame of its own, then opens a frame, hands quads to drawRenderData
// and calls flush before readScene, so that queued quads are in the picture. Pixels come back row
// by row, so (x, y) is px[y * kW + x]. blend() works out expected colours apart from the renderer,
// and expectNear() allows for rounding. renderFrame closes the frame after the reading.
struct Pixels : ::testing::Test, test::OffscreenRender {
    static constexpr int kW = 128, kH = 32;
    // A fatal failure while opening ends SetUp; GoogleTest then skips the test body but still
    // calls TearDown, so closeOffscreen also runs after a half-finished open.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(openOffscreen(kW, kH, kW, kH, 21)); }
    void TearDown() override { closeOffscreen(); }

    // A texture of w x h texels given as 0xAARRGGBB, uploaded at the end of one empty frame.
    Texture* texture(uint32_t w, uint32_t h, const std::vector<uint32_t>& argb)
    {
        Texture* t = env->textures->createEmptyTexture(w, h, 1);
        env->render->beginFrame();
        env->render->renderFrame();
        // Sized from w x h but filled from argb, so argb must not hold more than w x h texels;
        // missing ones stay zero.
        std::vector<uint8_t> rgba(size_t(w) * h * 4);
        for (size_t i = 0; i < argb.size(); ++i) {
            // Reorders each texel to R, G, B, A bytes: 0x80C86432 becomes C8 64 32 80.
            rgba[i * 4 + 0] = uint8_t(argb[i] >> 16);
            rgba[i * 4 + 1] = uint8_t(argb[i] >> 8);
            rgba[i * 4 + 2] = uint8_t(argb[i]);
            rgba[i * 4 + 3] = uint8_t(argb[i] >> 24);
        }
        EXPECT_EQ(t->copyPixels(rgba.data(), 0, w, h), 0);
        return t;
    }

    // Corners run clockwise from the top left in pixels with y downwards, which suits the index
    // order (0, 1, 2), (2, 3, 0). A u1 or v1 above 1 runs past the texture's edge and brings the
    // address mode into play.
    static RenderData quad(float l, float t, float r, float b, uint32_t color, Texture* tex, float u1 = 1.0f,
                           float v1 = 1.0f)
    {
        RenderData d;
        d.allocateVertices(4);
        auto* v = reinterpret_cast<test::EngineVertex*>(d.mVertexArray->bytes.data());
        v[0] = {l, t, 0, color, 0, 0};
        v[1] = {r, t, 0, color, u1, 0};
        v[2] = {r, b, 0, color, u1, v1};
        v[3] = {l, b, 0, color, 0, v1};
        // The reference for the listed texture is counted by hand; a null tex leaves the list
        // empty and the vertex colour alone is drawn.
        if (tex) {
            d.mTextures.push_back(tex);
            tex->addRef();
        }
        return d;
    }

    static void expectNear(uint32_t actual, uint32_t expected, const char* what)
    {
        // Stops before bit 24, so alpha is not compared; each colour channel may be off by 1.
        for (int s = 0; s < 24; s += 8)
            EXPECT_NEAR(int((actual >> s) & 0xFF), int((expected >> s) & 0xFF), 1)
                << what << std::hex << ": 0x" << actual << " vs 0x" << expected;
    }

};

uint8_t ch(uint32_t c, int shift) { return uint8_t(c >> shift); }

// src x srcAlpha + dst x factor, per 8-bit channel with GL's rounding.
uint32_t blend(uint32_t src, uint32_t dst, int mode)
{
    const float a = float(src >> 24) / 255.0f;
    uint32_t out = 0xFF000000;
    for (int s = 0; s < 24; s += 8) {
        const float sc = ch(src, s) / 255.0f, dc = ch(dst, s) / 255.0f;
        // Mode 0 fades the background by source alpha, 1 by source colour, 2 keeps it whole. For
        // red 200 at alpha 128 over 64, the source gives 100.4 and the background 31.9, 13.8 or
        // 64, so the results are 132, 114 and 164.
        const float factor = mode == 0 ? 1.0f - a : mode == 1 ? 1.0f - sc : 1.0f;
        float v = sc * a + dc * factor;
        // Adding can pass 1, and an unclamped value would spill into the next channel's bits when
        // shifted.
        v = v > 1.0f ? 1.0f : v;
        out |= uint32_t(v * 255.0f + 0.5f) << s;
    }
    return out;
}

TEST_F(Pixels, BlendAndAddressModesOfTexturedQuads)
{
    const uint32_t texel = 0x80C86432; // (200, 100, 50) at alpha 128
    Texture* translucent = texture(4, 4, std::vector<uint32_t>(16, texel));
    std::vector<uint32_t> columns(16);
    const uint32_t colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
    for (uint32_t i = 0; i < 16; ++i) columns[i] = colours[i % 4];
    Texture* stripes = texture(4, 4, columns);

    const uint32_t background = 0xFF4080C0;
    env->render->beginFrame();
    // Goes first and lies under all three blend quads, giving them a known opaque colour to blend
    // with.
    RenderData bg = quad(0, 0, 24, 8, background, nullptr);
    env->render->drawRenderData(&bg);
    RenderData modes[3] = {quad(0, 0, 8, 8, 0xFFFFFFFF, translucent), quad(8, 0, 16, 8, 0xFFFFFFFF, translucent),
                           quad(16, 0, 24, 8, 0xFFFFFFFF, translucent)};
    for (int m = 0; m < 3; ++m) {
        modes[m].mBlendMode = m;
        env->render->drawRenderData(&modes[m]);
    }
    // With u running from 0 to 2 over 32 pixels, the texture fills the first 16 at 4 pixels a
    // texel; the other 16 show the address mode.
    RenderData address[3] = {quad(0, 8, 32, 16, 0xFFFFFFFF, stripes, 2.0f), quad(32, 8, 64, 16, 0xFFFFFFFF, stripes, 2.0f),
                             quad(64, 8, 96, 16, 0xFFFFFFFF, stripes, 2.0f)};
    for (int m = 0; m < 3; ++m) {
        address[m].mAddressMode = m;
        env->render->drawRenderData(&address[m]);
    }
    env->render->flush();
    const auto px = test::readScene(*env->render);
    expectNear(px[4 * kW + 4], blend(texel, background, 0), "alpha");
    expectNear(px[4 * kW + 12], blend(texel, background, 1), "color");
    expectNear(px[4 * kW + 20], blend(texel, background, 2), "add");
    expectNear(px[4 * kW + 30], 0xFF000000, "outside");
    for (uint32_t x = 0; x < 16; ++x) {
        EXPECT_EQ(px[12 * kW + x], px[12 * kW + x + 16]) << "wrap repeats at " << x;
        EXPECT_EQ(px[12 * kW + 32 + x], px[12 * kW + 63 - x]) << "mirror reflects at " << x;
    }
    // The clamped quad starts at 64 and reaches u = 1 at x = 80. From there the last column,
    // yellow, must hold; starting at 82 keeps clear of the filtered change of colour.
    for (uint32_t x = 82; x < 96; ++x) EXPECT_EQ(px[12 * kW + x], 0xFFFFFF00u) << "clamp holds the edge at " << x;
    EXPECT_TRUE(test::matchesReference("blend_address", px, kW, kH));
    env->render->renderFrame();
}

TEST_F(Pixels, StencilMaskAndColourWriteMask)
{
    env->render->beginFrame();
    env->render->clearStencil();
    env->render->beginStencilWrite();
    RenderData mask = quad(16, 4, 48, 20, 0xFFFFFFFF, nullptr);
    env->render->drawRenderData(&mask);
    env->render->beginStencilTest();
    // beginStencilTest leaves colour writes as beginStencilWrite set them, which is off, so
    // without this call the red quad would not show.
    env->render->setColorWriteMask(true, true, true, true);
    RenderData red = quad(0, 0, 64, 24, 0xFFFF0000, nullptr);
    env->render->drawRenderData(&red);
    env->render->disableStencil();
    // The flags are red, green, blue, alpha: white now changes green and alpha alone.
    env->render->setColorWriteMask(false, true, false, true);
    RenderData white = quad(0, 16, 128, 32, 0xFFFFFFFF, nullptr);
    env->render->drawRenderData(&white);
    env->render->setColorWriteMask(true, true, true, true);
    env->render->flush();
    const auto px = test::readScene(*env->render);
    EXPECT_EQ(px[8 * kW + 20], 0xFFFF0000u);  // inside the mask
    EXPECT_EQ(px[8 * kW + 8], 0xFF000000u);   // outside: the mask drew no colour either
    EXPECT_EQ(px[18 * kW + 20], 0xFFFFFF00u); // red, then only green written
    // The red quad ends at x = 64, so here green lands on the black of the frame's clear.
    EXPECT_EQ(px[18 * kW + 100], 0xFF00FF00u);
    EXPECT_TRUE(test::matchesReference("stencil_colour_mask", px, kW, kH));
    env->render->renderFrame();
}

TEST_F(Pixels, RectClipDrawsWhatAStencilMaskOfTheRectangleDraws)
{
    std::vector<uint32_t> texels(16);
    // Red differs in every texel (texel 4 is 60, 180, 100), so a cut that moves the texture
    // coordinates wrongly changes the colours.
    for (uint32_t i = 0; i < 16; ++i) texels[i] = 0xFF000000u | (i * 15) << 16 | (240 - i * 15) << 8 | (i % 3) * 100;
    Texture* t = texture(4, 4, texels);
    const ClipRect rect{20.3f, 6.5f, 100.6f, 25.25f};
    // Stretched and filtered, with edges off the pixel grid: over each edge, wholly in and out.
    std::vector<RenderData> quads;
    quads.push_back(quad(10.2f, 2.7f, 40.9f, 20.1f, 0xFFFFFFFF, t));
    // A tint with alpha and a texture range short of 1 check that a cut works from the quad's own
    // colours and coordinates.
    quads.push_back(quad(90.4f, 10.1f, 120.8f, 30.6f, 0xC0FF8040, t, 0.8f, 0.6f));
    quads.push_back(quad(50.0f, 0.0f, 70.0f, 32.0f, 0xFFFFFFFF, t));
    quads.push_back(quad(60.0f, 10.0f, 80.0f, 20.0f, 0x80FFFFFF, t));
    quads.push_back(quad(0.0f, 0.0f, 12.0f, 32.0f, 0xFFFFFFFF, t));
    // Keeps the colours and texture coordinates from quad() but moves the corners into a diamond
    // around (96, 16), which crosses the rectangle's top, right and bottom edges.
    RenderData turned = quad(0, 0, 0, 0, 0xFFFFFFFF, t);
    auto* tv = reinterpret_cast<test::EngineVertex*>(turned.mVertexArray->bytes.data());
    const float corners[4][2] = {{96, 2}, {110, 16}, {96, 30}, {82, 16}};
    for (int k = 0; k < 4; ++k) tv[k].x = corners[k][0], tv[k].y = corners[k][1];

    const auto throughStencil = [&](bool withTurned) {
        env->render->beginFrame();
        env->render->clearStencil();
        env->render->beginStencilWrite();
        RenderData mask = quad(rect.left, rect.top, rect.right, rect.bottom, 0xFFFFFFFF, nullptr);
        env->render->drawRenderData(&mask);
        // Draws the mask while stencil writing is still on, before the next line switches it off.
        env->render->flush();
        env->render->disableStencil();
        // beginStencilWrite saved the mask it replaced here, so colour writes return to what they
        // were before it.
        const bool* previous = env->render->mPreviousColorWriteMask;
        env->render->setColorWriteMask(previous[0], previous[1], previous[2], previous[3]);
        env->render->beginStencilTest();
        for (const RenderData& q : quads) env->render->drawRenderData(&q);
        if (withTurned) env->render->drawRenderData(&turned);
        env->render->flush();
        env->render->disableStencil();
        const auto px = test::readScene(*env->render);
        env->render->renderFrame();
        return px;
    };
    const auto clipped = [&](bool withTurned, bool& masked) {
        env->render->beginFrame();
        env->render->beginRectClip(rect);
        for (const RenderData& q : quads) env->render->drawRenderData(&q);
        if (withTurned) env->render->drawRenderData(&turned);
        // Asked while the clip is still open, as endRectClip ends the state in question.
        masked = env->render->rectClipMasked();
        env->render->endRectClip();
        env->render->flush();
        const auto px = test::readScene(*env->render);
        env->render->renderFrame();
        return px;
    };
    for (const bool withTurned : {false, true}) {
        const auto expected = throughStencil(withTurned);
        // Starts as the opposite of the expected answer, so the check passes only if clipped()
        // really wrote it.
        bool masked = !withTurned;
        const auto actual = clipped(withTurned, masked);
        // Only a quad that cannot be cut (the turned one) costs the mask.
        EXPECT_EQ(masked, withTurned);
        int lit = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                lit += expected[y * kW + x] != 0xFF000000u;
                expectNear(actual[y * kW + x], expected[y * kW + x], withTurned ? "with a turned quad" : "cut");
                // One wrong pixel is enough; going on could report thousands more.
                if (::testing::Test::HasFailure()) return;
            }
        // Two black pictures would match as well, so the expected one must have enough drawn
        // pixels.
        EXPECT_GT(lit, 800);
    }
}

TEST_F(Pixels, AssembledShadersDrawLikeTheFixedPath)
{
    std::vector<uint32_t> texels(16);
    for (uint32_t i = 0; i < 16; ++i) texels[i] = 0xFF000000u | (i * 15) << 16 | (240 - i * 15) << 8 | 0x80;
    Texture* t = texture(4, 4, texels);
    ShaderProgram program;
    // Each dp4 multiplies the position by one register, so c0 to c3 must each hold one column of
    // the row-vector matrix; hence the transposed matrix below.
    ASSERT_EQ(env->render->createVertexShader(&program.mVertexShader,
                                              "vs.1.1\n"
                                              "dp4 oPos.x, v0, c0\ndp4 oPos.y, v0, c1\ndp4 oPos.z, v0, c2\ndp4 oPos.w, v0, c3\n"
                                              "mov oD0, v1\nmov oT0, v2\n"),
              0);
    ASSERT_EQ(env->render->createPixelShader(&program, "ps.1.1\ntex t0\nmul r0, t0, v0\n"), 0);
    const uint32_t tint = 0xFFFF8040;
    env->render->beginFrame();
    RenderData fixed = quad(8, 4, 16, 12, tint, t);
    env->render->drawRenderData(&fixed);
    env->render->setShaderProgram(&program);
    // c0-c3: the transposed view-projection, as the video and blur shaders get it.
    env->render->getDevice()->setVertexShaderConstant(0, &env->render->getViewProjectionTransposed().m[0][0], 4);
    // Same size and same pixel alignment as the first quad, 32 pixels to the right, so both sample
    // the texture at the same points and can be compared exactly.
    RenderData shaded = quad(40, 4, 48, 12, tint, t);
    env->render->drawRenderData(&shaded);
    env->render->resetShaderProgram();
    env->render->flush();
    const auto px = test::readScene(*env->render);
    for (int y = 4; y < 12; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(px[y * kW + 40 + x], px[y * kW + 8 + x]) << x << "," << y;
    // Guards against both quads being black, which the comparison above would accept.
    EXPECT_NE(px[6 * kW + 10], 0xFF000000u);
    env->render->renderFrame();
    EXPECT_EQ(env->render->releaseShaderProgram(&program), 0);
}

} // namespace
