// The GL device's simpler programs against its full ones: a draw whose vertices share one diffuse
// colour takes the colour as a constant, and an alpha test that could only reject fragments of
// alpha 0 is left out where such a fragment leaves the destination as it was. Drawn both ways
// through the render system, every case must leave the same window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "offscreen_render.h"
#include "platform/device/gl_device.h"

using namespace VX;

namespace {

constexpr int kVW = 64, kVH = 48;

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
        // 8 x 8 texels stretched over the sprites, so that fragments meet every alpha between
        // neighbours: rows of alpha 0 (with bright colour, which only a wrong blend would show),
        // alpha 1 and 2 (at the alpha test's reference) and translucent.
        texture = env->textures->createEmptyTexture(8, 8, 1);
        texture->addRef();
        env->render->beginFrame();
        env->render->renderFrame();
        std::vector<uint8_t> rgba(8 * 8 * 4);
        const uint8_t alphas[8] = {0, 0, 1, 2, 0, 90, 200, 255};
        for (int i = 0; i < 64; ++i) {
            const uint8_t texel[4] = {uint8_t(255 - i), uint8_t(40 + i * 3), uint8_t(i * 37), alphas[(i + i / 8) % 8]};
            std::memcpy(&rgba[size_t(i) * 4], texel, 4);
        }
        ASSERT_EQ(texture->copyPixels(rgba.data(), 0, 8, 8), 0);
    }
    void TearDown() override
    {
        gfx::glConfig().simplePrograms = true;
        closeOffscreen();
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

    std::vector<uint32_t> endFrame()
    {
        RenderSystem& r = *env->render;
        r.renderFrame();
        gfx::Surface* bb = nullptr;
        r.getDevice()->getBackBuffer(0, &bb);
        std::vector<uint32_t> px;
        EXPECT_EQ(r.getDevice()->readPixels(bb, &px, nullptr, nullptr), gfx::Ok);
        bb->release();
        EXPECT_EQ(r.present(), gfx::Ok);
        return px;
    }

    Texture* texture = nullptr;
};

enum Setting { Plain, Reference2, BlendingOff, StencilMask };

struct Case {
    const char* name;
    std::vector<RenderData> (*sprites)(Texture*);
    Setting setting;
    // Draws (after the ground) with the colour as a constant and without the alpha test.
    uint64_t oneColour, withoutTest;
};

std::vector<RenderData> one(Texture* t, uint32_t color, int32_t blend)
{
    std::vector<RenderData> v;
    v.push_back(rect(6.5f, 5.25f, 58.5f, 43.75f, color, t, blend));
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
         v.push_back(rect(2, 2, 30, 40, 0xFFFFFFFF, t, RenderData::BlendAlpha));
         v.push_back(rect(26, 6, 62, 46, 0xFFFFFFFE, t, RenderData::BlendAlpha));
         return v;
     },
     Plain, 2, 2},
    // More colours than are worth a draw each: one draw, its colour interpolated.
    {"nine colours in one batch",
     [](Texture* t) {
         std::vector<RenderData> v;
         for (uint32_t i = 0; i < 9; ++i)
             v.push_back(rect(float(i) * 6.0f, float(i) * 2.0f, float(i) * 6.0f + 20.0f, float(i) * 2.0f + 30.0f,
                              0xFFFFFFFF - i * 0x00100000u, t, RenderData::BlendAlpha));
         return v;
     },
     Plain, 0, 1},
    {"one vertex of another colour",
     [](Texture* t) {
         std::vector<RenderData> v;
         v.push_back(quad({{4, 4}, {60, 4}, {60, 44}, {4, 44}}, {0xFFFFFFFF, 0xFFFFFFFF, 0x80FF0000, 0xFFFFFFFF}, t,
                          RenderData::BlendAlpha));
         return v;
     },
     Plain, 0, 1},
    {"turned", [](Texture* t) {
         std::vector<RenderData> v;
         v.push_back(quad({{32, 2}, {62, 24}, {32, 46}, {2, 24}}, {0xE0FFFFFF, 0xE0FFFFFF, 0xE0FFFFFF, 0xE0FFFFFF}, t,
                          RenderData::BlendAlpha));
         return v;
     },
     Plain, 1, 1},
    // Alpha 1 must still be rejected: the test is more than "not zero".
    {"alpha reference 2", [](Texture* t) { return one(t, 0xFFFFFFFF, RenderData::BlendAlpha); }, Reference2, 1, 0},
    // Without blending the test decides which fragments land at all.
    {"blending off", [](Texture* t) { return one(t, 0xFFFFFFFF, RenderData::BlendAlpha); }, BlendingOff, 1, 0},
    // The test decides which fragments write the stencil mask.
    {"stencil mask", [](Texture* t) { return one(t, 0xFFFFFFFF, RenderData::BlendAlpha); }, StencilMask, 1, 0},
};

} // namespace

TEST_F(SimplePrograms, LeaveTheFullProgramsPixels)
{
    RenderSystem& r = *env->render;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> windows[2];
        for (bool simple : {false, true}) {
            gfx::glConfig().simplePrograms = simple;
            r.beginFrame();
            RenderData ground = rect(0, 0, kVW, kVH, 0xFF203040, nullptr, RenderData::BlendAlpha);
            r.drawRenderData(&ground);
            r.flush();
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
