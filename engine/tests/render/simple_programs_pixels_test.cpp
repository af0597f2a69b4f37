// The GL device's simpler programs against its full ones: a draw whose vertices share one diffuse
// colour takes the colour as a constant, and an alpha test that could only reject fragments of
// alpha 0 is left out where such a fragment leaves the destination as it was; both only where the
// texture is read one texel per pixel (a batch's such sprites drawn apart from its scaled ones).
// Drawn both ways through the render system, every case must leave the same window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "offscreen_render.h"
#include "platform/device/device_common.h"
#include "platform/device/gl_device.h"
#include "render/render_target.h"
#include "render/texture.h"

using namespace VX;

namespace {

constexpr int kVW = 128, kVH = 96;
constexpr int kTexels = 32;

RenderData quad(const float (&corners)[4][2], const uint32_t (&colors)[4], Texture* texture, int32_t blend)
{
    RenderData d;
    d.allocateVertices(4);
    auto* v = reinterpret_cast<test::EngineVertex*>(d.mVertexArray->bytes.data());
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) v[i] = {corners[i][0], corners[i][1], 0, colors[i], uv[i][0], uv[i][1]};
    if (texture) {
        d.mTextures.push_back(texture);
        texture->addRef();
    }
    d.mBlendMode = blend;
    return d;
}

RenderData rect(float l, float t, float r, float b, uint32_t color, Texture* texture, int32_t blend)
{
    return quad({{l, t}, {r, t}, {r, b}, {l, b}}, {color, color, color, color}, texture, blend);
}

struct SimplePrograms : ::testing::Test, test::OffscreenRender {
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(openOffscreen(kVW, kVH, kVW, kVH, kEngineVertexFormat));
        // 32 x 32 texels of unrelated colours (a filter that rounds differently shows), in diagonals
        // of alpha 0 (with bright colour, which only a wrong blend would show), alpha 1 and 2 (at
        // the alpha test's reference) between translucent and opaque ones.
        texture = env->textures->createEmptyTexture(kTexels, kTexels, 1);
        texture->addRef();
        env->render->beginFrame();
        env->render->renderFrame();
        std::vector<uint8_t> rgba(kTexels * kTexels * 4);
        const uint8_t alphas[8] = {0, 255, 1, 200, 2, 255, 90, 255};
        for (int i = 0; i < kTexels * kTexels; ++i) {
            const uint8_t texel[4] = {uint8_t(255 - i * 7), uint8_t(40 + i * 53), uint8_t(i * 37),
                                      alphas[(i + i / kTexels) % 8]};
            std::memcpy(&rgba[size_t(i) * 4], texel, 4);
        }
        ASSERT_EQ(texture->copyPixels(rgba.data(), 0, kTexels, kTexels), 0);
    }
    void TearDown() override
    {
        gfx::glConfig().simplePrograms = true;
        gfx::glConfig().linearVaryings = true;
        gfx::glConfig().clearTexelCuts = true;
        closeOffscreen();
    }

    // The dark ground every case draws over, drawn and flushed before the case's own draws.
    void drawGround()
    {
        RenderData ground = rect(0, 0, kVW, kVH, 0xFF203040, nullptr, RenderData::BlendAlpha);
        env->render->drawRenderData(&ground);
        env->render->flush();
    }

    // The first pixel where two windows differ, for the failure message.
    static std::string firstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
    {
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (a[i] != b[i]) {
                char text[96];
                std::snprintf(text, sizeof text, "(%d, %d): %08X full, %08X simpler", int(i) % kVW, int(i) / kVW,
                              a[i], b[i]);
                return text;
            }
        return a.size() == b.size() ? "none" : "sizes differ";
    }

    Texture* texture = nullptr;
};

enum Setting { Plain, Reference2, BlendingOff, StencilMask, AlphaTestOff };

struct Case {
    const char* name;
    std::vector<RenderData> (*sprites)(Texture*);
    Setting setting;
    // Draws (after the ground) with the colour as a constant and without the alpha test.
    uint64_t oneColour, withoutTest;
};

// The texture one texel per pixel from (x, y), or `size` pixels wide.
std::vector<RenderData> one(Texture* t, uint32_t color, int32_t blend, float x = 6, float y = 5,
                            float size = kTexels)
{
    std::vector<RenderData> v;
    v.push_back(rect(x, y, x + size, y + size, color, t, blend));
    return v;
}

const Case kCases[] = {
    {"one colour", [](Texture* t) { return one(t, 0xC0FFE0A0, RenderData::BlendAlpha); }, Plain, 1, 1},
    {"one colour added", [](Texture* t) { return one(t, 0x90FFFFFF, RenderData::BlendAdd); }, Plain, 1, 1},
    // Colour blending darkens by the source colour even where alpha is 0: the test must stay.
    {"one colour, colour blend", [](Texture* t) { return one(t, 0xFFFFFFFF, RenderData::BlendColor); }, Plain, 1, 0},
    {"two colours in one batch",
     [](Texture* t) {
         std::vector<RenderData> v;
         v.push_back(rect(2, 2, 2 + kTexels, 2 + kTexels, 0xFFFFFFFF, t, RenderData::BlendAlpha));
         v.push_back(rect(20, 6, 20 + kTexels, 6 + kTexels, 0xFFFFFFFE, t, RenderData::BlendAlpha));
         return v;
     },
     Plain, 2, 2},
    // Beside a scaled sprite, an unscaled one of interpolated colours stays in the full program.
    {"unscaled of two colours beside a scaled one",
     [](Texture* t) {
         std::vector<RenderData> v;
         v.push_back(quad({{2, 2}, {2 + kTexels, 2}, {2 + kTexels, 2 + kTexels}, {2, 2 + kTexels}},
                          {0xFFFFFFFF, 0xC0FF8040, 0xFFFFFFFF, 0xC0FF8040}, t, RenderData::BlendAlpha));
         v.push_back(rect(12, 8, 12 + kTexels * 1.5f, 8 + kTexels * 1.5f, 0xE0FFFFFF, t, RenderData::BlendAlpha));
         return v;
     },
     Plain, 0, 0},
    // More colours than are worth a draw each: one draw, its colour interpolated.
    {"nine colours in one batch",
     [](Texture* t) {
         std::vector<RenderData> v;
         for (uint32_t i = 0; i < 9; ++i)
             v.push_back(rect(float(i) * 5.0f, float(i) * 3.0f, float(i) * 5.0f + kTexels, float(i) * 3.0f + kTexels,
                              0xFFFFFFFF - i * 0x00100000u, t, RenderData::BlendAlpha));
         return v;
     },
     Plain, 0, 1},
    {"one vertex of another colour",
     [](Texture* t) {
         std::vector<RenderData> v;
         v.push_back(quad({{4, 4}, {4 + kTexels, 4}, {4 + kTexels, 4 + kTexels}, {4, 4 + kTexels}},
                          {0xFFFFFFFF, 0xFFFFFFFF, 0x80FF0000, 0xFFFFFFFF}, t,
                          RenderData::BlendAlpha));
         return v;
     },
     Plain, 0, 1},
    // Turned or scaled, the texture is filtered between texels: the full programs draw it (without
    // its alpha test the 8-bit path would take such a draw).
    {"turned", [](Texture* t) {
         std::vector<RenderData> v;
         v.push_back(quad({{64, 4}, {124, 48}, {64, 92}, {4, 48}}, {0xE0FFFFFF, 0xE0FFFFFF, 0xE0FFFFFF, 0xE0FFFFFF}, t,
                          RenderData::BlendAlpha));
         return v;
     },
     Plain, 0, 0},
    // Scaled, the 8-bit path filters a level or more away (a check box drawn at half size did).
    {"half size", [](Texture* t) { return one(t, 0xFFFFFFFF, RenderData::BlendAlpha, 6, 5, kTexels / 2); }, Plain, 0,
     0},
    {"twice the size", [](Texture* t) { return one(t, 0xFFFFFFFF, RenderData::BlendAlpha, 10, 10, kTexels * 2); },
     Plain, 0, 0},
    // Unscaled sprites around a scaled one in one batch, overlapping: three draws in the batch's
    // order, the unscaled ones each with its colour as a constant and without the alpha test.
    {"unscaled and scaled in one batch",
     [](Texture* t) {
         std::vector<RenderData> v;
         v.push_back(rect(2, 2, 2 + kTexels, 2 + kTexels, 0xC0FFE0A0, t, RenderData::BlendAlpha));
         v.push_back(rect(12, 8, 12 + kTexels * 1.5f, 8 + kTexels * 1.5f, 0xE0FFFFFF, t, RenderData::BlendAlpha));
         v.push_back(rect(30, 20, 30 + kTexels, 20 + kTexels, 0xFFFFFFFF, t, RenderData::BlendAlpha));
         return v;
     },
     Plain, 2, 2},
    // Beside a scaled sprite, an unscaled one of interpolated colours stays in the full program.
    {"unscaled of two colours beside a scaled one",
     [](Texture* t) {
         std::vector<RenderData> v;
         v.push_back(quad({{2, 2}, {2 + kTexels, 2}, {2 + kTexels, 2 + kTexels}, {2, 2 + kTexels}},
                          {0xFFFFFFFF, 0xC0FF8040, 0xFFFFFFFF, 0xC0FF8040}, t, RenderData::BlendAlpha));
         v.push_back(rect(12, 8, 12 + kTexels * 1.5f, 8 + kTexels * 1.5f, 0xE0FFFFFF, t, RenderData::BlendAlpha));
         return v;
     },
     Plain, 0, 0},
    {"a quarter pixel off", [](Texture* t) { return one(t, 0xE6FFFFFF, RenderData::BlendAlpha, 6.25f, 5.25f); }, Plain,
     1, 1},
    // Alpha 1 must still be rejected: the test is more than "not zero".
    {"alpha reference 2", [](Texture* t) { return one(t, 0xFFFFFFFF, RenderData::BlendAlpha); }, Reference2, 1, 0},
    // Without blending the test decides which fragments land at all.
    {"blending off", [](Texture* t) { return one(t, 0xFFFFFFFF, RenderData::BlendAlpha); }, BlendingOff, 1, 0},
    // The test decides which fragments write the stencil mask.
    {"stencil mask", [](Texture* t) { return one(t, 0xFFFFFFFF, RenderData::BlendAlpha); }, StencilMask, 1, 0},
};

TEST_F(SimplePrograms, LeaveTheFullProgramsPixels)
{
    RenderSystem& r = *env->render;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> windows[2];
        for (bool simple : {false, true}) {
            gfx::glConfig().simplePrograms = simple;
            r.beginFrame();
            drawGround();
            gfx::glConfig().oneColourDraws = gfx::glConfig().alphaTestsLeftOut = 0;
            gfx::Device* d = r.getDevice();
            if (c.setting == Reference2) d->setRenderState(gfx::RenderState::AlphaRef, 2);
            if (c.setting == BlendingOff) d->setRenderState(gfx::RenderState::AlphaBlendEnable, 0);
            if (c.setting == StencilMask) {
                r.clearStencil();
                r.beginStencilWrite();
            }
            std::vector<RenderData> sprites = c.sprites(texture);
            for (RenderData& s : sprites) r.drawRenderData(&s);
            r.flush();
            EXPECT_EQ(gfx::glConfig().oneColourDraws, simple ? c.oneColour : 0u);
            EXPECT_EQ(gfx::glConfig().alphaTestsLeftOut, simple ? c.withoutTest : 0u);
            if (c.setting == StencilMask) {
                // What the mask let through shows: a plain sprite over the whole screen, stencil-tested.
                r.setColorWriteMask(true, true, true, true);
                r.beginStencilTest();
                RenderData over = rect(0, 0, kVW, kVH, 0xFFFF00FF, nullptr, RenderData::BlendAlpha);
                r.drawRenderData(&over);
                r.disableStencil();
            }
            d->setRenderState(gfx::RenderState::AlphaRef, 1);
            d->setRenderState(gfx::RenderState::AlphaBlendEnable, 1);
            windows[simple] = endFrame();
        }
        EXPECT_TRUE(windows[0] == windows[1]) << firstDifference(windows[0], windows[1]);
    }
}

// Full programs (with their alpha test) of draws whose every vertex has w = 1 exactly interpolate
// without the perspective divide; the window must be the same as with it. A world matrix with a w
// column other than (0, 0, 0, 1) keeps the divide: there it changes the texels fetched. The simpler
// programs keep it too (the rasteriser's 8-bit path needs it).
struct FlatCase {
    const char* name;
    std::vector<RenderData> (*sprites)(Texture*);
    bool perspective;
    bool withoutDivide;
};

const FlatCase kFlatCases[] = {
    {"scaled and turned, colours interpolated",
     [](Texture* t) {
         std::vector<RenderData> v;
         v.push_back(quad({{64, 4}, {124, 48}, {64, 92}, {4, 48}}, {0xE0FFFFFF, 0x80FF8040, 0xFFFFFFFF, 0xC040FF80}, t,
                          RenderData::BlendAlpha));
         v.push_back(rect(10, 12, 10 + kTexels * 2.7f, 12 + kTexels * 2.3f, 0x90FFFFFF, t, RenderData::BlendAdd));
         return v;
     },
     false, true},
    {"unscaled, one colour", [](Texture* t) { return one(t, 0xC0FFE0A0, RenderData::BlendAlpha); }, false, false},
    {"untextured", [](Texture*) { return one(nullptr, 0x80FF4020, RenderData::BlendAlpha, 3, 7, 50); }, false, false},
    {"under a perspective", [](Texture* t) { return one(t, 0xFFFFFFFF, RenderData::BlendAlpha, 10, 10, kTexels * 2.5f); },
     true, false},
};

TEST_F(SimplePrograms, DrawsOfWOneInterpolateWithoutTheDivideToTheSamePixels)
{
    RenderSystem& r = *env->render;
    for (const FlatCase& c : kFlatCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> windows[2];
        for (bool linear : {false, true}) {
            gfx::glConfig().linearVaryings = linear;
            r.beginFrame();
            drawGround();
            gfx::Device* d = r.getDevice();
            if (c.perspective) {
                // w grows by a hundredth across the screen.
                gfx::Matrix world = gfx::identityMatrix();
                world.m[0][3] = 1.0f / 12800.0f;
                d->setTransform(gfx::TransformKind::World, world);
            }
            gfx::glConfig().linearVaryingDraws = 0;
            std::vector<RenderData> sprites = c.sprites(texture);
            for (RenderData& s : sprites) r.drawRenderData(&s);
            r.flush();
            EXPECT_EQ(gfx::glConfig().linearVaryingDraws > 0, linear && c.withoutDivide);
            d->setTransform(gfx::TransformKind::World, gfx::identityMatrix());
            windows[linear] = endFrame();
        }
        EXPECT_TRUE(windows[0] == windows[1]) << firstDifference(windows[0], windows[1]);
    }
}

// A full program's scaled quad draws in scissored bands that leave out the pixels reading only
// texels of alpha 0; the window, or a render target the quad is drawn into, must be the same as
// with the quad drawn whole. The texture holds a spot in the middle of its 64 x 64 texels and a
// dot near its top left corner (so that bands turned upside down would cut it), alpha 0 around
// them. The window's rows count from the bottom, a render target's from the top.
struct BandCase {
    const char* name;
    RenderData (*sprite)(Texture*);
    Setting setting;
    bool inBands;
};

RenderData texelQuad(float l, float t, float r, float b, float u0, float v0, float u1, float v1, Texture* texture,
                     int32_t blend, uint32_t color = 0xC0FFFFFF)
{
    RenderData d = rect(l, t, r, b, color, texture, blend);
    auto* v = reinterpret_cast<test::EngineVertex*>(d.mVertexArray->bytes.data());
    const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    for (int i = 0; i < 4; ++i) {
        v[i].u = uv[i][0];
        v[i].v = uv[i][1];
    }
    return d;
}

const BandCase kBandCases[] = {
    {"spot scaled up",
     [](Texture* t) { return texelQuad(3.3f, 2.6f, 3.3f + 88.5f, 2.6f + 91.0f, 0.125f, 0.125f, 0.875f, 0.875f, t,
                                       RenderData::BlendAlpha); },
     Plain, true},
    {"spot added, mirrored",
     [](Texture* t) { return texelQuad(20.0f, 1.0f, 124.0f, 93.0f, 0.875f, 0.875f, 0.125f, 0.125f, t,
                                       RenderData::BlendAdd, 0x70FFFFFF); },
     Plain, true},
    // Without the alpha test, fragments of alpha 0 land: a blend that keeps the target for them is
    // what lets the bands leave them out, and colour blending darkens by their colour.
    {"spot without the alpha test",
     [](Texture* t) { return texelQuad(3.0f, 3.0f, 99.0f, 93.0f, 0.125f, 0.125f, 0.875f, 0.875f, t,
                                       RenderData::BlendAlpha); },
     AlphaTestOff, true},
    {"spot in colour blending without the alpha test",
     [](Texture* t) { return texelQuad(3.0f, 3.0f, 99.0f, 93.0f, 0.125f, 0.125f, 0.875f, 0.875f, t,
                                       RenderData::BlendColor); },
     AlphaTestOff, false},
    // The filter reaches past the texture's edge there, into wrapped texels.
    {"whole texture", [](Texture* t) { return texelQuad(2, 2, 94, 94, 0, 0, 1, 1, t, RenderData::BlendAlpha); }, Plain,
     false},
    {"unscaled", [](Texture* t) { return texelQuad(2, 2, 50, 50, 0.125f, 0.125f, 0.875f, 0.875f, t, RenderData::BlendAlpha); },
     Plain, false},
};

TEST_F(SimplePrograms, QuadsInBandsLeaveOutOnlyPixelsThatChangeNothing)
{
    Texture* spot = env->textures->createEmptyTexture(64, 64, 1);
    spot->addRef();
    env->render->beginFrame();
    env->render->renderFrame();
    std::vector<uint8_t> rgba(64 * 64 * 4, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float r = std::hypot(float(x) + 0.5f - 32.0f, float(y) + 0.5f - 32.0f);
            const bool dot = x >= 9 && x < 11 && y >= 9 && y < 11;
            uint8_t* texel = &rgba[size_t(y * 64 + x) * 4];
            texel[0] = uint8_t(40 + x * 3);
            texel[1] = uint8_t(250 - y * 3);
            texel[2] = 200;
            texel[3] = dot ? 255 : r < 18.0f ? uint8_t(20 + (18.0f - r) * 12.0f) : 0;
        }
    ASSERT_EQ(spot->copyPixels(rgba.data(), 0, 64, 64), 0);
    RenderSystem& r = *env->render;
    r.beginFrame();
    r.renderFrame();
    RenderTarget* target = r.acquireRenderTarget(kVW, kVH, false);
    ASSERT_NE(target, nullptr);
    gfx::Surface* targetSurface = nullptr;
    ASSERT_EQ(target->mTexture->getHandle()->getSurfaceLevel(0, &targetSurface), gfx::Ok);
    for (const BandCase& c : kBandCases)
        for (bool inTarget : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (inTarget ? ", into a render target" : ", into the window"));
            std::vector<uint32_t> pictures[2];
            for (bool cuts : {false, true}) {
                gfx::glConfig().clearTexelCuts = cuts;
                r.beginFrame();
                if (inTarget) {
                    ASSERT_EQ(r.setRenderTarget(target), 0);
                }
                drawGround();
                gfx::Device* d = r.getDevice();
                if (c.setting == AlphaTestOff) d->setRenderState(gfx::RenderState::AlphaTestEnable, 0);
                gfx::glConfig().quadsInBands = 0;
                RenderData sprite = c.sprite(spot);
                r.drawRenderData(&sprite);
                r.flush();
                EXPECT_EQ(gfx::glConfig().quadsInBands > 0, cuts && c.inBands);
                d->setRenderState(gfx::RenderState::AlphaTestEnable, 1);
                if (inTarget) {
                    EXPECT_EQ(d->readPixels(targetSurface, &pictures[cuts], nullptr, nullptr), gfx::Ok);
                    ASSERT_EQ(r.restoreMainRenderTarget(), 0);
                    endFrame();
                } else {
                    pictures[cuts] = endFrame();
                }
            }
            EXPECT_TRUE(pictures[0] == pictures[1]) << firstDifference(pictures[0], pictures[1]);
        }
    targetSurface->release();
    target->mInUse = false;
}

// Coarse filtering gives a scaled quad the simpler programs, whose 8-bit filter may land a level
// or two from the full program's, and only between its calls: switched off, the next draw is the
// full program's again, to the pixel.
TEST_F(SimplePrograms, CoarseFilteringStaysWithinTwoLevelsAndOnlyWhileOn)
{
    RenderSystem& r = *env->render;
    gfx::Device* d = r.getDevice();
    const auto frame = [&](bool coarse) {
        r.beginFrame();
        drawGround();
        gfx::glConfig().coarseDraws = 0;
        d->setCoarseFiltering(coarse);
        RenderData stretched = rect(3.3f, 2.6f, 3.3f + kTexels * 2.7f, 2.6f + kTexels * 2.3f, 0xFFFFFFFF, texture,
                                    RenderData::BlendAlpha);
        r.drawRenderData(&stretched);
        r.flush();
        d->setCoarseFiltering(false);
        RenderData shrunk = rect(90, 60, 90 + kTexels * 0.7f, 60 + kTexels * 0.6f, 0xFFFFFFFF, texture,
                                 RenderData::BlendAlpha);
        r.drawRenderData(&shrunk);
        r.flush();
        EXPECT_EQ(gfx::glConfig().coarseDraws > 0, coarse);
        return endFrame();
    };
    const std::vector<uint32_t> exact = frame(false);
    const std::vector<uint32_t> coarse = frame(true);
    EXPECT_TRUE(frame(false) == exact) << "the coarse filter outlasted its frame";
    ASSERT_EQ(exact.size(), coarse.size());
    int largest = 0;
    for (size_t i = 0; i < exact.size(); ++i)
        for (int shift : {0, 8, 16})
            largest = std::max(largest, std::abs(int((exact[i] >> shift) & 0xFF) - int((coarse[i] >> shift) & 0xFF)));
    EXPECT_LE(largest, 2);
    // The quad drawn after the switch went off is the full program's.
    for (int y = 60; y < 60 + kTexels * 0.6f; ++y)
        for (int x = 90; x < 90 + kTexels * 0.7f; ++x)
            ASSERT_EQ(exact[size_t(y) * kVW + x], coarse[size_t(y) * kVW + x]) << "at (" << x << ", " << y << ")";
}

} // namespace
