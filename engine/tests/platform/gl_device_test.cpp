// The GL back-end drawing for real into an off-screen context (SDL offscreen driver, Mesa EGL).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "offscreen_gl.h"
#include "pixel_projection.h"
#include "platform/device/device.h"
#include "platform/device/device_common.h"
#include "platform/device/gl_device.h"
#include "platform/device/shader_glsl.h"

using namespace VX::gfx;

namespace {

// Copied byte for byte into the vertex buffer, so the order and size count: 12 bytes of position,
// 4 of colour and 8 of texture coordinates make the 24-byte stride that setStreamSource is given.
struct Vertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};

// Opens a small off-screen window with a GL device on it for each test. The usual path is quad to
// build vertices in pixel coordinates, draw to send them to the current target, and readBackBuffer
// or read to fetch the pixels as 0xAARRGGBB, top row first. Device states carry on from draw to
// draw until a test changes them.
struct GlFixture : ::testing::Test {
    static constexpr int kW = 32, kH = 24;
    void SetUp() override
    {
        window = VX::test::OffscreenWindow::create(kW, kH);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        driver = createDriver(Backend::OpenGL);
        params.backBufferWidth = kW;
        params.backBufferHeight = kH;
        params.backBufferFormat = Format::X8R8G8B8;
        params.windowed = true;
        params.enableAutoDepthStencil = true;
        params.autoDepthStencilFormat = Format::D16;
        // The device draws into this window, so the window has to exist first and outlive it.
        params.deviceWindow.sdlWindow = window;
        ASSERT_EQ(driver->createDevice(0, DeviceType::Hal, params.deviceWindow, CreateFlag::HardwareVertexProcessing,
                                       &params, &device),
                  Ok);
        // Room for 64 vertices, but the 12 indices below cover only two quads, so draw takes at
        // most 8 vertices.
        ASSERT_EQ(device->createVertexBuffer(64 * sizeof(Vertex), Usage::Dynamic, 0x142, Pool::Default, &vb), Ok);
        ASSERT_EQ(device->createIndexBuffer(12 * 2, Usage::WriteOnly, Format::Index16, Pool::Default, &ib), Ok);
        uint8_t* p = nullptr;
        ASSERT_EQ(ib->lock(0, 0, &p, 0), Ok);
        // TL, TR, BR and BR, BL, TL: two triangles that share a diagonal. The second quad repeats
        // the pattern 4 vertices on.
        const uint16_t idx[12] = {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4};
        std::memcpy(p, idx, sizeof idx);
        ib->unlock();
        device->setVertexShader(0x142);
        device->setStreamSource(0, vb, sizeof(Vertex));
        device->setIndices(ib, 0);
        // The quads are flat pictures: with culling, depth and lighting off, neither their
        // winding, their z of 0 nor a light changes what is drawn.
        device->setRenderState(RenderState::CullMode, Cull::None);
        device->setRenderState(RenderState::ZEnable, 0);
        device->setRenderState(RenderState::Lighting, 0);
    }
    // Runs even when SetUp stopped halfway, hence the null checks. The buffers go before the
    // device and the device before the window, which its GL context belongs to. vb and ib keep
    // their old values, so code that calls SetUp again clears them first, or a SetUp that fails
    // early would have them released twice.
    void TearDown() override
    {
        if (vb) vb->release();
        if (ib) ib->release();
        device.reset();
        if (window) SDL_DestroyWindow(window);
    }

    // One quad per four vertices, corners TL, TR, BR, BL.
    static void quad(std::vector<Vertex>& out, float l, float t, float r, float b, uint32_t color, float u0 = 0,
                     float v0 = 0, float u1 = 1, float v1 = 1)
    {
        // Corners go in the order the index buffer expects; another order would twist the quad or
        // reverse its winding.
        out.push_back({l, t, 0, color, u0, v0});
        out.push_back({r, t, 0, color, u1, v0});
        out.push_back({r, b, 0, color, u1, v1});
        out.push_back({l, b, 0, color, u0, v1});
    }

    void draw(const std::vector<Vertex>& verts, uint32_t w, uint32_t h)
    {
        // Maps pixel coordinates to a target of w x h, so these must be the size of the target now
        // set, which is not always the window.
        device->setTransform(TransformKind::Projection, VX::test::pixelProjection(float(w), float(h)));
        uint8_t* p = nullptr;
        ASSERT_EQ(vb->lock(0, 0, &p, LockFlag::Discard), Ok);
        std::memcpy(p, verts.data(), verts.size() * sizeof(Vertex));
        vb->unlock();
        ASSERT_EQ(device->beginScene(), Ok);
        // Four vertices make two triangles, so the triangle count is half the vertex count. A
        // failed ASSERT here leaves only draw; the calling test goes on.
        ASSERT_EQ(device->drawIndexedPrimitive(Primitive::TriangleList, 0, uint32_t(verts.size()), 0,
                                               uint32_t(verts.size() / 2)),
                  Ok);
        device->endScene();
    }

    std::vector<uint32_t> read(Surface* s)
    {
        std::vector<uint32_t> px;
        uint32_t w = 0, h = 0;
        // EXPECT, as ASSERT cannot be used in a function that returns a value. The size read is
        // not passed on: callers index by the width they know.
        EXPECT_EQ(device->readPixels(s, &px, &w, &h), Ok);
        return px;
    }
    std::vector<uint32_t> readBackBuffer()
    {
        Surface* bb = nullptr;
        device->getBackBuffer(0, &bb);
        auto px = read(bb);
        bb->release();
        return px;
    }

    Texture* makeTexture(uint32_t w, uint32_t h, const std::vector<uint32_t>& argb)
    {
        Texture* t = nullptr;
        EXPECT_EQ(device->createTexture(w, h, 1, 0, Format::A8R8G8B8, Pool::Managed, &t), Ok);
        LockedRect r;
        EXPECT_EQ(t->lockRect(0, &r, LockFlag::Discard), Ok);
        // Copied row by row because the pitch may be wider than w * 4 bytes. The caller owns the
        // reference returned.
        for (uint32_t y = 0; y < h; ++y)
            std::memcpy(static_cast<uint8_t*>(r.bits) + y * r.pitch, &argb[y * w], w * 4);
        t->unlockRect(0);
        return t;
    }

    // Draws the bound 4 x 4 texture one texel to a pixel at (4, 2) and compares every pixel.
    void expectFourByFourAt4x2(const std::vector<uint32_t>& texels)
    {
        device->clear(ClearFlag::Target, 0, 1.0f, 0);
        std::vector<Vertex> v;
        // 4 pixels by 4 for 4 x 4 texels, in white so that modulating leaves the texels as they
        // are.
        quad(v, 4, 2, 8, 6, 0xFFFFFFFF);
        draw(v, kW, kH);
        auto px = readBackBuffer();
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 4; ++x)
                EXPECT_EQ(px[(y + 2) * kW + x + 4], texels[y * 4 + x]) << x << "," << y;
    }

    SDL_Window* window = nullptr;
    std::unique_ptr<Driver> driver;
    PresentParameters params;
    std::unique_ptr<Device> device;
    VertexBuffer* vb = nullptr;
    IndexBuffer* ib = nullptr;
};

TEST_F(GlFixture, ClearFillsTheBackBufferWhateverTheWriteMasks)
{
    // Both masks are off, yet the clear must still write; a draw would leave the colour untouched.
    device->setRenderState(RenderState::ColorWriteEnable, 0);
    device->setRenderState(RenderState::ZWriteEnable, 0);
    ASSERT_EQ(device->clear(ClearFlag::Target | ClearFlag::ZBuffer, 0x00FF8000, 1.0f, 0), Ok);
    auto px = readBackBuffer();
    ASSERT_EQ(px.size(), size_t(kW * kH));
    // The back buffer has no alpha of its own: it reads as opaque.
    EXPECT_EQ(px[0], 0xFFFF8000u);
    EXPECT_EQ(px.back(), 0xFFFF8000u);
    EXPECT_EQ(device->clear(ClearFlag::Stencil, 0, 1.0f, 0), ErrInvalidCall); // no stencil in D16
}

TEST_F(GlFixture, QuadsCoverTheEnginesPixelsOnTargetAndWindow)
{
    // A quad from (2, 3) to (6, 5) covers the pixels 2..5 by 3..4, top row first, on both kinds of target.
    std::vector<Vertex> v;
    quad(v, 2, 3, 6, 5, 0xFFFF0000);
    auto check = [&](const std::vector<uint32_t>& px, uint32_t w, const char* what) {
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 8; ++x) {
                // The right and bottom edges, 6 and 5, belong to the next pixels and stay empty.
                // In the window, 24 rows high, an upside-down picture would put the quad in rows
                // 19 and 20.
                bool inside = x >= 2 && x <= 5 && y >= 3 && y <= 4;
                EXPECT_EQ(px[y * w + x] & 0xFFFFFF, inside ? 0xFF0000u : 0u) << what << " " << x << "," << y;
            }
    };
    device->clear(ClearFlag::Target, 0, 1.0f, 0);
    draw(v, kW, kH);
    check(readBackBuffer(), kW, "window");

    Texture* rt = nullptr;
    ASSERT_EQ(device->createTexture(16, 8, 1, Usage::RenderTarget, Format::X8R8G8B8, Pool::Default, &rt), Ok);
    Surface* level = nullptr;
    rt->getSurfaceLevel(0, &level);
    ASSERT_EQ(device->setRenderTarget(level, nullptr), Ok);
    Viewport vp;
    // No viewport is set here: changing the target has to set it to the whole 16 x 8 surface.
    device->getViewport(&vp);
    EXPECT_EQ(vp.width, 16u);
    device->clear(ClearFlag::Target, 0, 1.0f, 0);
    draw(v, 16, 8);
    check(read(level), 16, "render texture");
    level->release();
    rt->release();
}

TEST_F(GlFixture, TexelsMeetPixelsOneToOneUnderLinearFiltering)
{
    std::vector<uint32_t> texels(16);
    // Gives 16 different colours, so a shift by one texel shows: for i = 3 red is 48, green 207
    // and blue 21, or 0xFF30CF15.
    for (uint32_t i = 0; i < 16; ++i) texels[i] = 0xFF000000u | (i * 16) << 16 | (255 - i * 16) << 8 | (i * 7);
    Texture* t = makeTexture(4, 4, texels);
    device->setTexture(0, t);
    // Linear filtering makes the test strict: a sample half a texel off the centre would mix in
    // the neighbours.
    for (StageState s : {StageState::MinFilter, StageState::MagFilter})
        device->setTextureStageState(0, s, TexFilter::Linear);
    expectFourByFourAt4x2(texels);
    device->setTexture(0, nullptr);
    t->release();
}

// A texture filled once keeps no CPU copy; a later lock that keeps the contents reads the texels
// back, so rewriting part of it leaves the rest as uploaded, and that texture keeps its block.
TEST_F(GlFixture, FilledTexturesKeepNoCopyAndPartialRewritesKeepTheRest)
{
    std::vector<uint32_t> texels(16);
    for (uint32_t i = 0; i < 16; ++i) texels[i] = 0xFF000000u | (i * 16) << 16 | (255 - i * 16) << 8 | (i * 7);
    Texture* t = makeTexture(4, 4, texels);
    auto* common = static_cast<CommonTexture*>(t);
    EXPECT_TRUE(common->staging().empty());
    LockedRect r;
    // No Discard flag, so the contents are kept and have to be fetched back from GL, the staging
    // block being empty.
    ASSERT_EQ(t->lockRect(0, &r, 0), Ok);
    for (uint32_t y = 0; y < 4; ++y)
        EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(r.bits) + y * r.pitch, &texels[y * 4], 16), 0) << "row " << y;
    const uint32_t red = 0xFFFF0000u;
    std::memcpy(r.bits, &red, 4);
    texels[0] = red;
    t->unlockRect(0);
    EXPECT_FALSE(common->staging().empty());

    device->setTexture(0, t);
    expectFourByFourAt4x2(texels);
    device->setTexture(0, nullptr);
    t->release();
}

TEST_F(GlFixture, UntexturedDrawsShowTheVertexColoursAndAlphaZeroIsDropped)
{
    // The stage default takes alpha from the texture alone; the engine modulates it.
    device->setTextureStageState(0, StageState::AlphaOp, TexOp::Modulate);
    device->setTextureStageState(0, StageState::AlphaArg2, TexArg::Diffuse);
    device->setRenderState(RenderState::AlphaTestEnable, 1);
    // Reference 1 with GreaterEqual lets alpha 1 to 255 pass and drops alpha 0.
    device->setRenderState(RenderState::AlphaRef, 1);
    device->setRenderState(RenderState::AlphaFunc, Cmp::GreaterEqual);
    device->setRenderState(RenderState::AlphaBlendEnable, 1);
    device->setRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device->setRenderState(RenderState::DestBlend, Blend::One);
    device->clear(ClearFlag::Target, 0xFF102030, 1.0f, 0);
    std::vector<Vertex> v;
    quad(v, 0, 0, 4, 4, 0xFF00FF00); // opaque green
    quad(v, 4, 0, 8, 4, 0x00FF0000); // alpha 0: dropped by the test, even with additive blending
    draw(v, kW, kH);
    auto px = readBackBuffer();
    // The destination factor One adds the background: 0x102030 + 0x00FF00 gives 0x10FF30, green
    // stopping at 255.
    EXPECT_EQ(px[1 * kW + 1] & 0xFFFFFF, 0x10FF30u);
    EXPECT_EQ(px[1 * kW + 5] & 0xFFFFFF, 0x102030u);
}

TEST_F(GlFixture, DrawsPastAFullVertexRingEachShowTheirOwnVertices)
{
    // Each draw reads the buffer's last four vertices, so it sends the whole buffer: the ring of
    // copies behind it fills every few draws and starts again at its front within the frame.
    constexpr int kDraws = 10;
    // A base of 60 turns indices 0 to 3 into vertices 60 to 63, the last of the 64.
    device->setIndices(ib, 60);
    device->setTransform(TransformKind::Projection, VX::test::pixelProjection(float(kW), float(kH)));
    device->clear(ClearFlag::Target, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(device->beginScene(), Ok);
    for (int i = 0; i < kDraws; ++i) {
        std::vector<Vertex> v;
        // Strips 3 pixels wide, side by side: the tenth covers columns 27 to 29 in 0xA0A0A0, so
        // the ten fit in the 32 columns.
        quad(v, float(i * 3), 0, float(i * 3 + 3), 4, 0xFF000000u | uint32_t(i + 1) * 0x101010u);
        uint8_t* p = nullptr;
        ASSERT_EQ(vb->lock(0, 0, &p, LockFlag::Discard), Ok);
        std::memcpy(p + 60 * sizeof(Vertex), v.data(), v.size() * sizeof(Vertex));
        vb->unlock();
        ASSERT_EQ(device->drawIndexedPrimitive(Primitive::TriangleList, 0, 4, 0, 2), Ok);
    }
    device->endScene();
    const auto px = readBackBuffer();
    // Looks at the middle column of each strip once the ten draws are through. If a later copy had
    // overwritten vertices still in use, an earlier strip would be missing or moved.
    for (int i = 0; i < kDraws; ++i)
        EXPECT_EQ(px[1 * kW + i * 3 + 1] & 0xFFFFFF, uint32_t(i + 1) * 0x101010u) << "draw " << i;
}

TEST_F(GlFixture, RenderTexturesWithoutAlphaSampleOpaque)
{
    Texture* rt = nullptr;
    ASSERT_EQ(device->createTexture(8, 8, 1, Usage::RenderTarget, Format::X8R8G8B8, Pool::Default, &rt), Ok);
    Surface* level = nullptr;
    Surface* bb = nullptr;
    rt->getSurfaceLevel(0, &level);
    device->getRenderTarget(&bb);
    device->setRenderTarget(level, nullptr);
    device->clear(ClearFlag::Target, 0x00FF0000, 1.0f, 0); // red with alpha 0
    device->setRenderTarget(bb, nullptr);
    device->clear(ClearFlag::Target, 0x0000FF00, 1.0f, 0);
    device->setRenderState(RenderState::AlphaBlendEnable, 1);
    device->setRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device->setRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    device->setTexture(0, rt);
    std::vector<Vertex> v;
    quad(v, 0, 0, 8, 8, 0xFFFFFFFF);
    draw(v, kW, kH);
    auto px = readBackBuffer();
    // Read as opaque, red covers the green completely. An alpha of 0 from the texture would have
    // left the green background.
    EXPECT_EQ(px[3 * kW + 3] & 0xFFFFFF, 0xFF0000u);
    device->setTexture(0, nullptr);
    level->release();
    bb->release();
    rt->release();
}

TEST_F(GlFixture, StencilMasksLimitLaterDraws)
{
    Texture* rt = nullptr;
    Surface* ds = nullptr;
    ASSERT_EQ(device->createTexture(16, 8, 1, Usage::RenderTarget, Format::X8R8G8B8, Pool::Default, &rt), Ok);
    ASSERT_EQ(device->createDepthStencilSurface(32, 32, Format::D24S8, 0, &ds), Ok); // larger than the colour
    Surface* level = nullptr;
    rt->getSurfaceLevel(0, &level);
    device->setRenderTarget(level, ds);
    device->clear(ClearFlag::Target | ClearFlag::Stencil, 0, 1.0f, 0);
    // Write the mask (stencil 1) over the left half only, with colour writes off.
    device->setRenderState(RenderState::StencilEnable, 1);
    // Always with Replace and reference 1 writes 1 wherever the mask quad is drawn; the clear has
    // set the rest to 0.
    device->setRenderState(RenderState::StencilFunc, Cmp::Always);
    device->setRenderState(RenderState::StencilRef, 1);
    device->setRenderState(RenderState::StencilPass, StencilOp::Replace);
    device->setRenderState(RenderState::ColorWriteEnable, 0);
    std::vector<Vertex> mask;
    quad(mask, 0, 0, 8, 8, 0xFFFFFFFF);
    draw(mask, 16, 8);
    // The reference is still 1, so the fill passes only where the mask was written. Without green
    // writes, white comes out as 0xFF00FF.
    device->setRenderState(RenderState::StencilFunc, Cmp::Equal);
    device->setRenderState(RenderState::ColorWriteEnable, ColorWrite::Red | ColorWrite::Blue);
    std::vector<Vertex> fill;
    quad(fill, 0, 0, 16, 8, 0xFFFFFFFF);
    draw(fill, 16, 8);
    auto px = read(level);
    EXPECT_EQ(px[2 * 16 + 3] & 0xFFFFFF, 0xFF00FFu); // inside the mask, green not written
    EXPECT_EQ(px[2 * 16 + 12] & 0xFFFFFF, 0u);       // outside
    level->release();
    device->setRenderTarget(nullptr, nullptr);
    ds->release();
    rt->release();
}

TEST_F(GlFixture, TranslatedPixelShaderDisplacesTheDependentRead)
{
    // Stage 0: left half red, right half blue. Stage 1: a map whose red channel is 255 everywhere,
    // which moves every read by 0.075 of the width to the right.
    std::vector<uint32_t> scene(16 * 4);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 16; ++x) scene[y * 16 + x] = x < 8 ? 0xFFFF0000 : 0xFF0000FF;
    // The green of 127 also moves the reads vertically, by about 0.037 of the height or 0.15 of a
    // row. That does not show, as the rows of the scene are alike.
    std::vector<uint32_t> map(16 * 4, 0xFFFF7F00);
    Texture* t0 = makeTexture(16, 4, scene);
    Texture* t1 = makeTexture(16, 4, map);
    // The first phase samples the map from stage 1, scales it by 0.075 and adds the coordinates
    // kept in r2; after phase, r0 samples the scene from stage 0 at the result. The order matters,
    // as the second read depends on the first.
    const char text[] = "ps.1.4\ndef c0, 0.075, 0.075, 0, 0\ntexcrd r2.xyz, t0\ntexld r1, t0\nmul r1, r1, c0\n"
                        "add r1, r1, r2\nphase\ntexld r0, r1\n";
    ShaderCode code;
    std::string errors;
    ASSERT_EQ(assembleShader(text, sizeof text - 1, &code, &errors), Ok) << errors;
    uint32_t ps = 0;
    ASSERT_EQ(device->createPixelShader(code, &ps), Ok);
    device->setPixelShader(ps);
    device->setTexture(0, t0);
    device->setTexture(1, t1);
    device->clear(ClearFlag::Target, 0, 1.0f, 0);
    std::vector<Vertex> v;
    quad(v, 0, 0, 16, 4, 0xFFFFFFFF);
    draw(v, kW, kH);
    auto px = readBackBuffer();
    // Shift = 0.075 of 16 pixels = 1.2 pixels: pixel 6 reads 7.7 (red), pixel 7 reads 8.7 (blue).
    EXPECT_EQ(px[kW + 5] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(px[kW + 7] & 0xFFFFFF, 0x0000FFu);
    // Unbound before it is deleted, so the device is not left with a handle to a program that is
    // gone.
    device->setPixelShader(0);
    EXPECT_EQ(device->deletePixelShader(ps), Ok);
    device->setTexture(0, nullptr);
    device->setTexture(1, nullptr);
    t0->release();
    t1->release();
}

TEST_F(GlFixture, CullingFollowsOnScreenWindingOnEveryTarget)
{
    // Corners TL, TR, BR, BL give triangles that turn clockwise on screen.
    std::vector<Vertex> v;
    quad(v, 0, 0, 4, 4, 0xFFFFFFFF);
    Texture* rt = nullptr;
    ASSERT_EQ(device->createTexture(8, 8, 1, Usage::RenderTarget, Format::X8R8G8B8, Pool::Default, &rt), Ok);
    Surface* level = nullptr;
    Surface* bb = nullptr;
    rt->getSurfaceLevel(0, &level);
    device->getBackBuffer(0, &bb);
    // Cull names the winding that is dropped: a clockwise quad survives CCW and vanishes under CW.
    struct Case {
        uint32_t cull;
        bool drawn;
    } cases[] = {{Cull::None, true}, {Cull::CCW, true}, {Cull::CW, false}};
    for (const Case& c : cases) {
        // Turning a picture upside down reverses the winding on screen, so a back-end that flips
        // one kind of target and not the other must allow for it when culling. Both kinds are
        // tried.
        for (Surface* target : {bb, level}) {
            device->setRenderTarget(target, nullptr);
            device->clear(ClearFlag::Target, 0, 1.0f, 0);
            device->setRenderState(RenderState::CullMode, c.cull);
            draw(v, target->getDesc().width, target->getDesc().height);
            const auto px = read(target);
            EXPECT_EQ((px[target->getDesc().width + 1] & 0xFFFFFF) != 0, c.drawn)
                << "cull " << c.cull << (target == bb ? " window" : " render texture");
        }
    }
    device->setRenderTarget(bb, nullptr);
    level->release();
    bb->release();
    rt->release();
}

TEST_F(GlFixture, WireframeFillDrawsOnlyEdges)
{
    std::vector<Vertex> v;
    quad(v, 2, 2, 12, 12, 0xFFFFFFFF);
    device->clear(ClearFlag::Target, 0, 1.0f, 0);
    device->setRenderState(RenderState::FillMode, Fill::Wireframe);
    draw(v, kW, kH);
    device->setRenderState(RenderState::FillMode, Fill::Solid);
    auto px = readBackBuffer();
    EXPECT_EQ(px[7 * kW + 5] & 0xFFFFFF, 0u); // inside, off the diagonal
    bool edge = false;
    // The top edge runs along y = 2, the border between rows 1 and 2, so a line in either row
    // counts.
    for (int x = 1; x < 14; ++x) edge |= (px[2 * kW + x] & 0xFFFFFF) != 0 || (px[1 * kW + x] & 0xFFFFFF) != 0;
    EXPECT_TRUE(edge);
}

// Fragment programs leave out the clamps no value can reach: a translated program's range limits
// where its values stay inside them, and the colour's clamp to 0..1 without an alpha test (the
// target clamps what it stores). The pixels are those of the programs that keep every clamp, also
// where a clamp binds: past a range limit, a negative alpha under the alpha test, blended or not.
TEST_F(GlFixture, ClampsLeftOutOfFragmentProgramsLeaveThePixels)
{
    // The game's blur program, as the translator sees it.
    const char* kBlur = "ps.1.4\ndef c2, 0.25, 0.25, 0.25, 0.25\ndef c3, 0.16666667, 0.16666667, 0.16666667, 0.16666667\n"
                        "def c4, 0.08333333, 0.08333333, 0.08333333, 0.08333333\ndef c5, 0.5, 0.5, 0.5, 0.5\n"
                        "texld r0, t0\ntexld r1, t1\ntexld r2, t2\ntexld r3, t3\ntexld r4, t4\ntexld r5, t5\n"
                        "add r0, r0, r1\nadd r2, r2, r3\nadd r4, r4, r5\nmul r1, r0, c2\nmad r1, r2, c3, r1\n"
                        "mad r1, r4, c4, r1\nmul r0, r0, c5\nlrp r0, c1, r1, r0\n";
    // The adds give 8 and then 64 times the texel, and the multiply by 0.1 brings that to 6.4 for
    // a texel of 1. A limit that binds on the 64 has to act before the multiply, so it cannot be
    // left to the target's own clamp at the end.
    const char* kPastLimit = "ps.1.4\ndef c0, 0.1, 0.1, 0.1, 0.1\ntexld r0, t0\nadd_x4 r0, r0, r0\n"
                             "add_x4 r0, r0, r0\nmul r0, r0, c0\n";
    struct Case {
        const char* name;
        const char* shader;
        bool alphaTest;
        bool blend;
    };
    // In the ps.1.1 entry a texel of 1 gives 4 before the multiply and 1.2 after it, where a limit
    // of 1 on the 4 would give 0.3.
    const Case kCases[] = {
        {"the blur's program", kBlur, false, false},
        {"past the range limit", kPastLimit, false, false},
        {"past the range limit, blended", kPastLimit, false, true},
        {"past the limit of ps.1.1", "ps.1.1\ndef c0, 0.3, 0.3, 0.3, 0.3\ntex t0\nmul_x4 r0, t0, t0\nmul r0, r0, c0\n",
         false, false},
        {"negative alpha under the alpha test", "ps.1.4\ndef c0, 0.2, 0.4, 0.6, -0.5\ntexld r0, t0\nmad r0, r0, c0, c0\n",
         true, false},
    };
    std::vector<uint32_t> texels(8 * 8);
    for (uint32_t i = 0; i < texels.size(); ++i) texels[i] = i * 0x9E3779B9u;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> windows[2];
        for (const bool every : {true, false}) {
            // Set before the device is rebuilt, so both the device and its programs are made under
            // this setting. The first round keeps the clamps and is the reference.
            glConfig().everyClamp = every;
            TearDown();
            vb = nullptr;
            ib = nullptr;
            SetUp();
            Texture* t = makeTexture(8, 8, texels);
            ShaderCode code;
            std::string errors;
            ASSERT_EQ(assembleShader(c.shader, std::strlen(c.shader), &code, &errors), Ok) << errors;
            uint32_t ps = 0;
            ASSERT_EQ(device->createPixelShader(code, &ps), Ok);
            device->setPixelShader(ps);
            // Goes to c1, which the blur reads as the mix in its lrp but does not define. The
            // blur's six weights, twice 0.25, 0.1667 and 0.0833, add up to 1, so the weighted sum
            // stays in the range of the texels.
            const float strength[4] = {0.7f, 0.7f, 0.7f, 0.7f};
            device->setPixelShaderConstant(1, strength, 1);
            for (uint32_t stage = 0; stage < 6; ++stage) {
                device->setTexture(stage, t);
                device->setTextureStageState(stage, StageState::MinFilter, TexFilter::Linear);
                device->setTextureStageState(stage, StageState::MagFilter, TexFilter::Linear);
            }
            device->setRenderState(RenderState::AlphaTestEnable, c.alphaTest ? 1 : 0);
            // The negative alpha case turns on this. Its alpha is -0.5 * a - 0.5, between -1 and
            // -0.5: clamped to 0 it meets the reference 0 and passes, unclamped it fails and the
            // pixels are lost. So the colour's clamp must stay under an alpha test.
            device->setRenderState(RenderState::AlphaRef, 0);
            device->setRenderState(RenderState::AlphaFunc, Cmp::GreaterEqual);
            device->setRenderState(RenderState::AlphaBlendEnable, c.blend ? 1 : 0);
            device->setRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
            device->setRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
            device->clear(ClearFlag::Target, 0xFF336699, 1.0f, 0);
            std::vector<Vertex> v;
            quad(v, 0, 0, kW, kH, 0xC0808080);
            draw(v, kW, kH);
            // The bool is the index: 1 holds the picture with the clamps kept, 0 the one with
            // clamps left out.
            windows[every] = readBackBuffer();
            device->setPixelShader(0);
            for (uint32_t stage = 0; stage < 6; ++stage) device->setTexture(stage, nullptr);
            device->deletePixelShader(ps);
            t->release();
            // The blur's values never leave the limits: its program clamps nothing.
            if (c.shader == kBlur) {
                const std::string text = glsl::fragmentShader(code.program, 0, every);
                // Expected to hold in the second round only: with the clamps asked for, at least
                // one of the two signs must be missing.
                EXPECT_EQ(text.find("clamp(res") == std::string::npos && text.find("kClamp = false") != std::string::npos,
                          !every);
            }
        }
        EXPECT_TRUE(windows[0] == windows[1]);
    }
    glConfig().everyClamp = false;
}

// A clear of the colour waits for the target's next use, and a copy over the whole target leaves
// it out. Whatever follows the clear, the pixels are those of the clear run at once.
TEST_F(GlFixture, AWaitingClearLeavesThePixelsOfAClearAtOnce)
{
    struct Surfaces {
        Surface* window;
        Surface* picture;
        Surface* other;
    };
    struct Case {
        const char* name;
        // Runs right after the clear under test. A plain function pointer cannot capture, so the
        // step gets the fixture and surfaces as arguments.
        void (*then)(GlFixture&, const Surfaces&);
        // How many clears the waiting mode saves in the step. A clear that a whole copy covers, a
        // second clear replaces or a drop removes counts 1; otherwise the count stays 0.
        uint64_t leftOut;
    };
    const Case kCases[] = {
        {"a copy over the whole window",
         [](GlFixture& f, const Surfaces& s) { f.device->copySurface(s.picture, s.window); }, 1},
        {"a draw",
         [](GlFixture& f, const Surfaces&) {
             std::vector<Vertex> v;
             quad(v, 2, 2, 10, 10, 0xFFFF0000);
             f.draw(v, kW, kH);
         },
         0},
        {"a copy from the window",
         [](GlFixture& f, const Surfaces& s) { f.device->copySurface(s.window, s.other); }, 0},
        {"a copy between two other surfaces",
         [](GlFixture& f, const Surfaces& s) { f.device->copySurface(s.picture, s.other); }, 0},
        {"another target drawn, then the window again",
         [](GlFixture& f, const Surfaces& s) {
             f.device->setRenderTarget(s.other, nullptr);
             std::vector<Vertex> v;
             quad(v, 0, 0, 6, 6, 0xFF0000FF);
             f.draw(v, kW, kH);
             f.device->setRenderTarget(s.window, nullptr);
         },
         0},
        {"a second clear",
         [](GlFixture& f, const Surfaces&) { f.device->clear(ClearFlag::Target, 0xFF405060, 1.0f, 0); }, 1},
        {"the clear dropped, then an opaque draw over the whole window",
         [](GlFixture& f, const Surfaces&) {
             f.device->dropWaitingClear();
             std::vector<Vertex> v;
             quad(v, 0, 0, float(kW), float(kH), 0xFF3060C0);
             f.draw(v, kW, kH);
         },
         1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> pixels[2];
        for (const bool waiting : {false, true}) {
            glConfig().waitingClears = waiting;
            Texture* textures[2] = {};
            Surface* levels[2] = {};
            for (int i = 0; i < 2; ++i) {
                ASSERT_EQ(device->createTexture(kW, kH, 1, Usage::RenderTarget, Format::A8R8G8B8, Pool::Default,
                                                &textures[i]),
                          Ok);
                textures[i]->getSurfaceLevel(0, &levels[i]);
            }
            Surfaces s{nullptr, levels[0], levels[1]};
            device->getRenderTarget(&s.window);
            // Every surface holds a picture of its own, which a lost clear would leave showing.
            const uint32_t grounds[3] = {0xFFAA00AA, 0xFF804020, 0xFF208040};
            Surface* all[3] = {s.window, s.picture, s.other};
            for (int i = 0; i < 3; ++i) {
                device->setRenderTarget(all[i], nullptr);
                device->clear(ClearFlag::Target, grounds[i], 1.0f, 0);
                std::vector<Vertex> v;
                // The quads shift by 6 pixels per surface, starting at x = 4, 10 and 16, so a copy
                // from the wrong surface shows too.
                quad(v, float(4 + i * 6), 4, float(12 + i * 6), 16, 0xFF00FF00);
                draw(v, kW, kH);
            }
            device->setRenderTarget(s.window, nullptr);
            // Zeroed after the pictures are drawn, so that only the clear under test and its step
            // are counted.
            glConfig().clearsLeftOut = 0;
            device->clear(ClearFlag::Target, 0xFF102030, 1.0f, 0);
            c.then(*this, s);
            // Read before the pixels are, since reading the window is itself a use that makes a
            // waiting clear run.
            EXPECT_EQ(glConfig().clearsLeftOut, waiting ? c.leftOut : 0u);
            pixels[waiting] = readBackBuffer();
            // The second surface is added as some steps copy to it or draw on it, and a clear run
            // on the wrong target would show there.
            const std::vector<uint32_t> other = read(s.other);
            pixels[waiting].insert(pixels[waiting].end(), other.begin(), other.end());
            s.window->release();
            for (int i = 0; i < 2; ++i) {
                levels[i]->release();
                textures[i]->release();
            }
        }
        EXPECT_TRUE(pixels[0] == pixels[1]);
    }
    // Left on, because the next test needs clears that wait.
    glConfig().waitingClears = true;
}

// Dropped, a waiting clear never runs: the window keeps the picture it held. Once the clear has
// run (a draw, a switch of target) there is nothing left to drop, and the clear's pixels stay.
TEST_F(GlFixture, ADroppedClearNeverRunsAndOneThatRanCannotBeDropped)
{
    Texture* texture = nullptr;
    ASSERT_EQ(device->createTexture(kW, kH, 1, Usage::RenderTarget, Format::A8R8G8B8, Pool::Default, &texture), Ok);
    Surface* level = nullptr;
    texture->getSurfaceLevel(0, &level);
    Surface* window = nullptr;
    device->getRenderTarget(&window);
    struct Case {
        const char* name;
        void (*before)(GlFixture&, Surface* window, Surface* other);
        bool dropped;
        uint32_t corner;  // the window's top left pixel afterwards
    };
    const Case kCases[] = {
        {"nothing between", [](GlFixture&, Surface*, Surface*) {}, true, 0xFFAA00AA},
        {"a draw elsewhere",
         [](GlFixture& f, Surface*, Surface*) {
             std::vector<Vertex> v;
             // Stays away from the two pixels checked, the corner and (21, 21), so only the clear
             // decides them.
             quad(v, 8, 8, 12, 12, 0xFF00FF00);
             f.draw(v, kW, kH);
         },
         false, 0xFF102030},
        {"another target and back",
         [](GlFixture& f, Surface* w, Surface* other) {
             f.device->setRenderTarget(other, nullptr);
             f.device->setRenderTarget(w, nullptr);
         },
         false, 0xFF102030},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        device->clear(ClearFlag::Target, 0xFFAA00AA, 1.0f, 0);
        std::vector<Vertex> v;
        // A mark over pixel (21, 21). Drawing it uses up the ground clear, so only the next clear
        // can be waiting.
        quad(v, 20, 20, 24, 24, 0xFF0000FF);
        draw(v, kW, kH);  // the ground clear runs
        device->clear(ClearFlag::Target, 0xFF102030, 1.0f, 0);
        c.before(*this, window, level);
        EXPECT_EQ(device->dropWaitingClear(), c.dropped);
        EXPECT_FALSE(device->dropWaitingClear()) << "a clear is dropped once";
        const std::vector<uint32_t> px = readBackBuffer();
        EXPECT_EQ(px[0], c.corner);
        // If the clear was dropped the blue mark is still there; if it ran, the mark is covered
        // too.
        EXPECT_EQ(px[size_t(21 * kW + 21)], c.dropped ? 0xFF0000FFu : 0xFF102030u);
    }
    window->release();
    level->release();
    texture->release();
}

} // namespace
