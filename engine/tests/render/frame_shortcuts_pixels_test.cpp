// The frame's shortcuts (the scene straight into the back buffer, the window clear left out under a
// scene that covers it) against the full path: the same frames drawn both ways through the GL
// device must leave the same window, pixel for pixel. So must a picture of the main target kept
// from one frame and copied into a later one in place of drawing it again, and a drawing kept by
// KeptDrawing while it holds, and a still sprite laid by KeptOverlay over a frame moving under it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "render/kept_drawing.h"
#include "render/kept_overlay.h"
#include "render/texture_manager.h"

#include "render/distortion_shader.h"
#include "render/render_sprites.h"
#include "offscreen_render.h"

using namespace VX;

namespace {

constexpr int kVW = 64, kVH = 48;

enum Extra { None, Brightness, Distortion, Stencil, OffscreenTarget };

struct Case {
    const char* name;
    int windowW, windowH;
    Extra extra;
    bool startsInBackBuffer;
};

const Case kCases[] = {
    {"one to one", kVW, kVH, None, true},
    {"brightness", kVW, kVH, Brightness, true},
    {"distortion", kVW, kVH, Distortion, true},
    {"stencil", kVW, kVH, Stencil, true},
    {"off-screen target", kVW, kVH, OffscreenTarget, true},
    {"letterboxed", 2 * kVW, kVH, None, false},
    {"scaled to cover", 2 * kVW, 2 * kVH, None, false},
    {"scaled with distortion", 2 * kVW, 2 * kVH, Distortion, false},
};

RenderData quad(const float (&corners)[4][2], uint32_t color, Texture* texture, int32_t blend = RenderData::BlendAlpha)
{
    RenderData d;
    d.allocateVertices(4);
    auto* v = reinterpret_cast<test::EngineVertex*>(d.mVertexArray->bytes.data());
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) v[i] = {corners[i][0], corners[i][1], 0, color, uv[i][0], uv[i][1]};
    if (texture) {
        d.mTextures.push_back(texture);
        texture->addRef();
    }
    d.mBlendMode = blend;
    return d;
}

RenderData rect(float l, float t, float r, float b, uint32_t color, Texture* texture,
                int32_t blend = RenderData::BlendAlpha)
{
    return quad({{l, t}, {r, t}, {r, b}, {l, b}}, color, texture, blend);
}

struct FrameShortcuts : ::testing::Test, test::OffscreenRender {
    void open(int ww, int wh)
    {
        ASSERT_NO_FATAL_FAILURE(openOffscreen(kVW, kVH, ww, wh, kEngineVertexFormat));
        ASSERT_EQ(env->render->createPixelShader(env->render->mDistortionProgram, kDistortionShader), 0);
        // An 8 x 8 texture of soft translucent texels, uploaded at the end of one empty frame.
        texture = env->textures->createEmptyTexture(8, 8, 1);
        texture->addRef();  // the fixture's: the frames' render data give theirs back
        env->render->beginFrame();
        env->render->renderFrame();
        std::vector<uint8_t> rgba(8 * 8 * 4);
        for (int i = 0; i < 64; ++i) {
            const uint8_t texel[4] = {uint8_t(i * 4), uint8_t(255 - i * 3), uint8_t(i * 37), uint8_t(40 + i * 3)};
            std::memcpy(&rgba[size_t(i) * 4], texel, 4);
        }
        ASSERT_EQ(texture->copyPixels(rgba.data(), 0, 8, 8), 0);
        target = env->render->acquireRenderTarget(32, 24, false);
        ASSERT_NE(target, nullptr);
    }
    void TearDown() override { closeOffscreen(); }

    // Sprites on whole, half and quarter pixels, turned, additive and colour-blended, and a line.
    void drawContent()
    {
        RenderSystem& r = *env->render;
        RenderData ground = rect(0, 0, kVW, kVH, 0xFF203040, nullptr);
        RenderData whole = rect(4, 4, 20, 20, 0xFFFFFFFF, texture);
        RenderData half = rect(10.5f, 6.5f, 30.5f, 22.5f, 0xC0FFFFFF, texture);
        RenderData quarter = rect(33.25f, 2.75f, 41.25f, 30.75f, 0xFFFFFFFF, texture);
        RenderData turned = quad({{48, 4}, {60, 16}, {48, 28}, {36, 16}}, 0xFFFFA040, texture);
        RenderData added = rect(20, 26, 52, 44, 0x80FFFFFF, texture, RenderData::BlendAdd);
        RenderData coloured = rect(2, 30, 18, 46, 0xFF80FF80, texture, RenderData::BlendColor);
        for (RenderData* d : {&ground, &whole, &half, &quarter, &turned, &added, &coloured}) r.drawRenderData(d);
        r.drawColoredLine({1, 47}, {63, 25}, Color::fromBytes(255, 255, 0, 255));
    }

    void drawExtra(Extra extra)
    {
        RenderSystem& r = *env->render;
        switch (extra) {
            case None:
                break;
            case Brightness:
                r.mBrightness = 0.4f;
                break;
            case Distortion: {
                r.beginDistortion();
                RenderData stripe = rect(0, 8, kVW, 20, 0xFFFF7F7F, nullptr);
                r.drawRenderData(&stripe);
                r.endDistortion();
                RenderData over = rect(30, 30, 40, 40, 0xFF00FF00, nullptr);
                r.drawRenderData(&over);
                break;
            }
            case Stencil: {
                r.clearStencil();
                r.beginStencilWrite();
                RenderData mask = rect(8, 8, 40, 36, 0xFFFFFFFF, nullptr);
                r.drawRenderData(&mask);
                r.setColorWriteMask(true, true, true, true);
                r.beginStencilTest();
                RenderData masked = rect(0, 0, kVW, kVH, 0x80FF0000, texture);
                r.drawRenderData(&masked);
                r.disableStencil();
                break;
            }
            case OffscreenTarget: {
                ASSERT_EQ(r.setRenderTarget(target), 0);
                RenderData back = rect(0, 0, kVW, kVH, 0xFF000080, nullptr);
                RenderData sprite = rect(8, 8, 40, 40, 0xFFFFFFFF, texture);
                r.drawRenderData(&back);
                r.drawRenderData(&sprite);
                ASSERT_EQ(r.restoreMainRenderTarget(), 0);
                renderSprites::setSize(target->mSprite, Vector2<float>(24.0f, 18.0f));
                renderSprites::draw(target->mSprite, Vector2<float>(30.5f, 20.0f));
                break;
            }
        }
    }

    // One frame; the window as the frame end leaves it, and whether the scene began in the back buffer.
    std::vector<uint32_t> frame(bool shortcuts, Extra extra, bool* startedInBackBuffer = nullptr)
    {
        RenderSystem& r = *env->render;
        r.mFrameShortcuts = shortcuts;
        r.mBrightness = 1.0f;
        r.beginFrame();
        if (startedInBackBuffer) *startedInBackBuffer = r.mState->sceneInBackBuffer;
        drawContent();
        drawExtra(extra);
        return endFrame();
    }

    // The first pixel where two windows differ, for the failure message.
    static std::string firstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width)
    {
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (a[i] != b[i]) {
                char text[96];
                std::snprintf(text, sizeof text, "(%d, %d): %08X full, %08X shortcut", int(i) % width,
                              int(i) / width, a[i], b[i]);
                return text;
            }
        return a.size() == b.size() ? "none" : "sizes differ";
    }

    // Where the kept drawing goes: the frame, or the off-screen target (half the virtual screen,
    // drawn over the whole window afterwards) cleared through the render system or the device.
    enum Where { Window, Target, TargetClearedByDevice };

    // What the kept drawing shows: a ground and a sprite, seen through a view.
    struct Look {
        float x = 4.0f;
        uint32_t color = 0xFFFFFFFF;
        RenderView view;
        bool renderTexture = false;  // the sprite shows the off-screen target instead
        Where where = Window;
        float groundWidth = kVW;  // narrower, it leaves the target's clear in sight
        uint32_t targetClear = 0xFF1020F0;
    };

    // One frame: optionally a dot first, then the kept drawing, then a sprite on top that moves
    // every frame. The window it leaves.
    std::vector<uint32_t> keptFrame(KeptDrawing& kept, bool shortcuts, const Look& look, int number,
                                    bool dotFirst = false)
    {
        RenderSystem& r = *env->render;
        r.mFrameShortcuts = shortcuts;
        r.beginFrame();
        if (look.where != Window) {
            EXPECT_EQ(r.setRenderTarget(target), 0);
            if (look.where == Target)
                r.clearTarget(gfx::ClearFlag::Target, look.targetClear, 1.0f, 0);
            else
                r.getDevice()->clear(gfx::ClearFlag::Target, look.targetClear, 1.0f, 0);
        }
        RenderData dot = rect(0, 0, 2, 2, 0xFFFF0000, nullptr);
        if (dotFirst) {
            r.drawRenderData(&dot);
            r.flush();  // drawn already, not only waiting in the batch
        }
        r.setView(look.view);
        RenderData ground = rect(0, 0, look.groundWidth, kVH, 0xFF203040, nullptr);
        RenderData sprite = rect(look.x, 4, look.x + 16, 20, look.color, texture);
        RenderData shown = rect(look.x, 24, look.x + 16, 40, 0xFFFFFFFF, target->mTexture);
        kept.draw([&] {
            r.drawRenderData(&ground);
            r.drawRenderData(look.renderTexture ? &shown : &sprite);
        });
        r.setView(RenderView());
        if (look.where != Window) {
            EXPECT_EQ(r.restoreMainRenderTarget(), 0);
            renderSprites::setSize(target->mSprite, Vector2<float>(float(kVW), float(kVH)));
            renderSprites::draw(target->mSprite, Vector2<float>(0.0f, 0.0f));
        }
        RenderData over = rect(30.0f + float(number), 10, 50.0f + float(number), 40, 0x80FF00FF, texture);
        r.drawRenderData(&over);
        return endFrame();
    }

    void fillTexture(uint8_t seed)
    {
        std::vector<uint8_t> rgba(8 * 8 * 4);
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(seed + i * 29);
        ASSERT_EQ(texture->copyPixels(rgba.data(), 0, 8, 8), 0);
    }

    // What the kept overlay shows: the texture scaled over most of the screen, translucent.
    struct Overlay {
        float x = 5.0f;
        uint32_t color = 0xE6FFFFFF;
        int32_t blend = RenderData::BlendAlpha;
        bool twoQuads = false;  // a second sprite over the first
        RenderView view;
        bool inTarget = false;  // drawn into the off-screen target
    };

    // One frame: a ground and a sprite that change every frame, the overlay, and a sprite on top
    // of it. The window it leaves.
    std::vector<uint32_t> overlayFrame(KeptOverlay& kept, bool shortcuts, const Overlay& look, int number)
    {
        RenderSystem& r = *env->render;
        r.mFrameShortcuts = shortcuts;
        r.beginFrame();
        if (look.inTarget) {
            EXPECT_EQ(r.setRenderTarget(target), 0);
            r.clearTarget(gfx::ClearFlag::Target, 0xFF102030, 1.0f, 0);
        }
        RenderData ground = rect(0, 0, kVW, kVH, 0xFF000000u | uint32_t(number * 0x1F0B07 + 0x204060), nullptr);
        RenderData under = rect(2.0f + float(number), 6, 34.0f + float(number), 30, 0xFFFFFFFF, texture);
        r.drawRenderData(&ground);
        r.drawRenderData(&under);
        RenderData sprite = rect(look.x, 3, look.x + 53, 45, look.color, texture, look.blend);
        RenderData second = rect(look.x + 10, 10, look.x + 30, 40, look.color, texture, look.blend);
        r.setView(look.view);
        kept.draw([&] {
            r.drawRenderData(&sprite);
            if (look.twoQuads) r.drawRenderData(&second);
        });
        r.setView(RenderView());
        if (look.inTarget) {
            EXPECT_EQ(r.restoreMainRenderTarget(), 0);
            renderSprites::setSize(target->mSprite, Vector2<float>(float(kVW), float(kVH)));
            renderSprites::draw(target->mSprite, Vector2<float>(0.0f, 0.0f));
        }
        RenderData top = rect(40.0f - float(number), 20, 56.0f - float(number), 36, 0xA0FFFFFF, texture);
        r.drawRenderData(&top);
        return endFrame();
    }

    Texture* texture = nullptr;
    RenderTarget* target = nullptr;
};

TEST_F(FrameShortcuts, DrawTheFullPathsPixels)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        open(c.windowW, c.windowH);
        const auto full = frame(false, c.extra);
        bool started = false;
        const auto shortcut = frame(true, c.extra, &started);
        EXPECT_EQ(started, c.startsInBackBuffer);
        EXPECT_TRUE(full == shortcut) << firstDifference(full, shortcut, c.windowW);
        // A frame that had to move its scene to the texture makes the next one start there, and
        // the frame after a plain one starts in the back buffer again: the pixels stay the same.
        const bool moved = c.startsInBackBuffer && (c.extra == Distortion || c.extra == Stencil);
        const uint32_t copies = env->render->mSceneBlitCopies;
        const auto next = frame(true, c.extra, &started);
        EXPECT_EQ(started, c.startsInBackBuffer && !moved);
        EXPECT_TRUE(full == next) << firstDifference(full, next, c.windowW);
        // Drawn in its texture, a scene whose blit is 1:1 and undistorted is copied to the window.
        EXPECT_EQ(env->render->mSceneBlitCopies - copies, moved && c.extra != Distortion ? 1u : 0u);
        frame(true, None);
        frame(true, None, &started);
        EXPECT_EQ(started, c.startsInBackBuffer);
    }
}

TEST_F(FrameShortcuts, DrawTheFullPathsPixelsAfterADeviceReset)
{
    open(kVW, kVH);
    std::vector<uint32_t> windows[2];
    for (bool shortcuts : {false, true}) {
        frame(shortcuts, Stencil);
        env->render->getDevice()->simulateDeviceLoss(0);
        env->render->beginFrame();
        env->render->renderFrame();
        EXPECT_EQ(env->render->present(), gfx::ErrDeviceLost);
        bool started = false;
        windows[shortcuts] = frame(shortcuts, None, &started);  // the reset happens here
        EXPECT_EQ(started, shortcuts);
    }
    EXPECT_EQ(env->notifications.codes.size(), 3u);  // init and two resets
    EXPECT_TRUE(windows[0] == windows[1]) << firstDifference(windows[0], windows[1], kVW);
}

// A batch whose every pixel is opaque (a texture without alpha, every vertex's alpha full) over the
// plain alpha blend is drawn without blending and alpha test: the window is the blended one, and
// anything translucent, added, or drawn after it still blends.
TEST_F(FrameShortcuts, AnOpaqueBatchDrawnUnblendedLeavesTheBlendedPixels)
{
    open(kVW, kVH);
    RenderSystem& r = *env->render;
    Texture* solid = env->textures->createEmptyTexture(8, 8, TF_X8R8G8B8);
    solid->addRef();
    r.beginFrame();
    r.renderFrame();
    std::vector<uint8_t> rgba(8 * 8 * 4);
    // Texels whose stored alpha would be translucent: the format must hide it.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(17 + i * 53);
    ASSERT_EQ(solid->copyPixels(rgba.data(), 0, 8, 8), 0);

    struct Sprite {
        uint32_t color;
        bool solidTexture;
        int32_t blend;
    };
    struct Row {
        const char* name;
        std::vector<Sprite> sprites;
        uint32_t unblended;
    };
    const Row kRows[] = {
        {"opaque", {{0xFFFFFFFF, true, RenderData::BlendAlpha}}, 1},
        {"tinted opaque", {{0xFF80C040, true, RenderData::BlendAlpha}}, 1},
        {"translucent vertex", {{0xC0FFFFFF, true, RenderData::BlendAlpha}}, 0},
        {"texture with alpha", {{0xFFFFFFFF, false, RenderData::BlendAlpha}}, 0},
        {"added", {{0xFFFFFFFF, true, RenderData::BlendAdd}}, 0},
        {"colour blend", {{0xFFFFFFFF, true, RenderData::BlendColor}}, 0},
        {"opaque then translucent", {{0xFFFFFFFF, true, RenderData::BlendAlpha}, {0xFFFFFFFF, false, RenderData::BlendAlpha}}, 1},
        {"one translucent vertex in the batch",
         {{0xFFFFFFFF, true, RenderData::BlendAlpha}, {0x80FFFFFF, true, RenderData::BlendAlpha}}, 0},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        std::vector<uint32_t> windows[2];
        for (bool shortcuts : {false, true}) {
            r.mFrameShortcuts = shortcuts;
            r.beginFrame();
            drawContent();
            float x = 6.0f;
            for (const Sprite& s : row.sprites) {
                RenderData d = rect(x, 6.5f, x + 30.0f, 40.5f, s.color, s.solidTexture ? solid : texture, s.blend);
                r.drawRenderData(&d);
                x += 20.0f;
            }
            r.flush();
            EXPECT_EQ(r.mUnblendedDrawCalls, shortcuts ? row.unblended : 0u);
            windows[shortcuts] = endFrame();
        }
        EXPECT_TRUE(windows[0] == windows[1]) << firstDifference(windows[0], windows[1], kVW);
    }
    env->textures->destroyTexture(solid);
}

// A picture of the main target kept from one frame and copied into the next stands in for drawing
// it again: the window is the drawn frame's, in every window fit and with the shortcuts on or off.
TEST_F(FrameShortcuts, AKeptPictureDrawsTheDrawnFramesPixels)
{
    for (const Case& c : kCases) {
        if (c.extra != None) continue;
        for (bool shortcuts : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (shortcuts ? ", shortcuts" : ", full path"));
            open(c.windowW, c.windowH);
            RenderSystem& r = *env->render;
            r.mFrameShortcuts = shortcuts;
            uint32_t w = 0, h = 0;
            r.beginFrame();
            ASSERT_TRUE(r.getTargetSize(w, h));
            r.renderFrame();
            RenderTarget* picture = r.acquireRenderTarget(w, h, false);
            ASSERT_NE(picture, nullptr);
            RenderData over = rect(30, 10, 50, 40, 0x80FF00FF, texture);

            // Drawn: the content, kept, then something on top.
            r.beginFrame();
            EXPECT_TRUE(r.isTargetClear());
            drawContent();
            EXPECT_FALSE(r.isTargetClear());
            ASSERT_EQ(r.copyTargetTo(picture), 0);
            r.drawRenderData(&over);
            const auto drawn = endFrame();

            // Kept: the picture in the content's place, the same on top.
            r.beginFrame();
            ASSERT_EQ(r.copyToTarget(picture), 0);
            EXPECT_FALSE(r.isTargetClear());
            r.drawRenderData(&over);
            const auto kept = endFrame();
            EXPECT_TRUE(drawn == kept) << firstDifference(drawn, kept, c.windowW);

            // Once something is drawn the picture no longer stands in for the frame so far.
            r.beginFrame();
            r.drawRenderData(&over);
            EXPECT_EQ(r.copyToTarget(picture), 1);
            r.renderFrame();
            picture->mInUse = false;
        }
    }
}

// A drawing that opens the frame is kept once it came twice in a row and copied while it holds.
// Whatever changes it (where it lies, its colour, its texture's texels under the same texture, the
// view, a device reset that empties the picture) is drawn again at once, never shown from the
// stale picture: every frame's window is the one the full path draws.
TEST_F(FrameShortcuts, AKeptDrawingIsCopiedOnlyWhileItHolds)
{
    struct Change {
        const char* name;
        std::function<void(FrameShortcuts&, Look&)> apply;
        // The first frame after the change that copies: the third for a changed drawing; after a
        // reset the drawing itself held, so the frame that redraws keeps it again.
        int copiesFrom = 2;
    };
    const Change kChanges[] = {
        {"moved", [](FrameShortcuts&, Look& l) { l.x += 1.0f; }},
        {"recoloured", [](FrameShortcuts&, Look& l) { l.color = 0xC080FF40; }},
        {"texels replaced", [](FrameShortcuts& f, Look&) { f.fillTexture(91); }},
        {"view moved", [](FrameShortcuts&, Look& l) { l.view.x = 3.0f; }},
        {"device reset",
         [](FrameShortcuts& f, Look&) {
             RenderSystem& r = *f.env->render;
             r.getDevice()->simulateDeviceLoss(0);
             r.beginFrame();
             r.renderFrame();
             EXPECT_EQ(r.present(), gfx::ErrDeviceLost);
         },
         1},
    };
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.name);
        open(kVW, kVH);
        KeptDrawing kept, longWay;
        Look look;
        int number = 0;
        // Frames of one look, copying from frame `copiesFrom` on.
        const auto run = [&](int frames, int copiesFrom) {
            for (int i = 0; i < frames; ++i, ++number) {
                SCOPED_TRACE("frame " + std::to_string(number));
                const auto full = keptFrame(longWay, false, look, number);
                const auto shortcut = keptFrame(kept, true, look, number);
                EXPECT_EQ(kept.copiedLast(), i >= copiesFrom);
                EXPECT_TRUE(full == shortcut) << firstDifference(full, shortcut, kVW);
            }
        };
        run(3, 2);  // the first two draw (the second keeps), the third copies
        change.apply(*this, look);
        run(3, change.copiesFrom);
    }
}

// A kept drawing given back (its screen ended) holds no texture; its next frames draw the full
// path's pixels and keep the picture again.
TEST_F(FrameShortcuts, AKeptDrawingGivenBackKeepsItsPictureAgain)
{
    open(kVW, kVH);
    KeptDrawing kept, longWay;
    Look look;
    int number = 0;
    const auto pictures = [&] {
        std::size_t count = 0;
        for (const TextureManager::Held& held : env->textures->listHeld())
            count += held.render ? 1 : 0;
        return count;
    };
    const auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i, ++number) {
            SCOPED_TRACE("frame " + std::to_string(number));
            const auto full = keptFrame(longWay, false, look, number);
            const auto shortcut = keptFrame(kept, true, look, number);
            EXPECT_EQ(kept.copiedLast(), i >= 2);
            EXPECT_TRUE(full == shortcut) << firstDifference(full, shortcut, kVW);
        }
    };
    run(3);
    const std::size_t held = pictures();
    kept.release();
    EXPECT_EQ(pictures(), held - 1);
    run(3);
    EXPECT_EQ(pictures(), held);
}

// Where the picture cannot stand in, the drawing is drawn every frame: something drawn before it
// in the frame or the target, a render texture in it (its pixels change without a trace in the
// drawing), or a target whose clear the render system did not see.
TEST_F(FrameShortcuts, AKeptDrawingDrawsWhereItsPictureCannotStandIn)
{
    struct Row {
        const char* name;
        bool renderTexture;
        bool dotFirst;
        Where where;
    };
    const Row kRows[] = {
        {"drawn after a dot", false, true, Window},
        {"render texture", true, false, Window},
        {"drawn after a dot in the target", false, true, Target},
        {"target cleared by the device alone", false, false, TargetClearedByDevice},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        open(kVW, kVH);
        KeptDrawing kept, longWay;
        Look look;
        look.renderTexture = row.renderTexture;
        look.where = row.where;
        look.groundWidth = row.where == Window ? float(kVW) : 40.0f;
        for (int number = 0; number < 4; ++number) {
            const auto full = keptFrame(longWay, false, look, number, row.dotFirst);
            const auto shortcut = keptFrame(kept, true, look, number, row.dotFirst);
            EXPECT_FALSE(kept.copiedLast());
            EXPECT_TRUE(full == shortcut) << firstDifference(full, shortcut, kVW);
        }
    }
}

// In an off-screen target cleared through the render system (the blur's scene) the drawing is
// kept and copied like in the frame, and drawn again at once when its target's clear or size
// changes: every frame's window is the one the full path draws.
TEST_F(FrameShortcuts, AKeptDrawingInAnOffScreenTargetIsCopiedOnlyWhileItHolds)
{
    struct Change {
        const char* name;
        std::function<void(Look&)> apply;
    };
    const Change kChanges[] = {
        {"moved", [](Look& l) { l.x += 1.0f; }},
        {"target cleared to another colour", [](Look& l) { l.targetClear = 0xFF30A010; }},
        {"drawn in the window", [](Look& l) { l.where = Window; }},
    };
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.name);
        open(kVW, kVH);
        KeptDrawing kept, longWay;
        Look look;
        look.where = Target;
        look.groundWidth = 40.0f;
        int number = 0;
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < 3; ++i, ++number) {
                SCOPED_TRACE("frame " + std::to_string(number));
                const auto full = keptFrame(longWay, false, look, number);
                const auto shortcut = keptFrame(kept, true, look, number);
                // The first two draw (the second keeps), the third copies.
                EXPECT_EQ(kept.copiedLast(), i >= 2);
                EXPECT_TRUE(full == shortcut) << firstDifference(full, shortcut, kVW);
            }
            change.apply(look);
        }
    }
}

// A still sprite scaled over a frame that moves under it is kept once it came twice in a row and
// laid over the later frames while it holds; whatever changes it (where it lies, its colour, its
// texture's texels, a device reset that empties the picture) is drawn again at once. Every frame's
// window is the one the full path draws.
TEST_F(FrameShortcuts, AKeptOverlayIsLaidOnlyWhileItHolds)
{
    struct Change {
        const char* name;
        std::function<void(FrameShortcuts&, Overlay&, KeptOverlay&)> apply;
        // The first frame after the change that lays the picture: the second for a changed sprite
        // (it keeps and lays at once) or a released picture; after a reset the sprite held, so the
        // first takes it again.
        int laidFrom = 1;
    };
    const Change kChanges[] = {
        {"moved", [](FrameShortcuts&, Overlay& o, KeptOverlay&) { o.x += 0.5f; }},
        {"recoloured", [](FrameShortcuts&, Overlay& o, KeptOverlay&) { o.color = 0xC080FF40; }},
        {"texels replaced", [](FrameShortcuts& f, Overlay&, KeptOverlay&) { f.fillTexture(91); }},
        {"picture released", [](FrameShortcuts&, Overlay&, KeptOverlay& k) { k.release(); }},
        {"device reset",
         [](FrameShortcuts& f, Overlay&, KeptOverlay&) {
             RenderSystem& r = *f.env->render;
             r.getDevice()->simulateDeviceLoss(0);
             r.beginFrame();
             r.renderFrame();
             EXPECT_EQ(r.present(), gfx::ErrDeviceLost);
         },
         0},
    };
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.name);
        open(kVW, kVH);
        KeptOverlay kept, longWay;
        Overlay look;
        int number = 0;
        const auto run = [&](int frames, int laidFrom) {
            for (int i = 0; i < frames; ++i, ++number) {
                SCOPED_TRACE("frame " + std::to_string(number));
                const auto full = overlayFrame(longWay, false, look, number);
                const auto shortcut = overlayFrame(kept, true, look, number);
                EXPECT_FALSE(longWay.laidLast());
                EXPECT_EQ(kept.laidLast(), i >= laidFrom);
                EXPECT_TRUE(full == shortcut) << firstDifference(full, shortcut, kVW);
            }
        };
        run(3, 1);
        change.apply(*this, look, kept);
        run(3, change.laidFrom);
    }
}

// Where a kept source could not give the blend's pixels, the overlay is drawn every frame: two
// quads (where they meet, the second's source is not their blend), another blend, a view that is
// not the plain one, an off-screen target.
TEST_F(FrameShortcuts, AKeptOverlayDrawsWhereItsPictureCannotStandIn)
{
    struct Row {
        const char* name;
        std::function<void(Overlay&)> apply;
    };
    const Row kRows[] = {
        {"two quads", [](Overlay& o) { o.twoQuads = true; }},
        {"additive", [](Overlay& o) { o.blend = RenderData::BlendAdd; }},
        {"view moved", [](Overlay& o) { o.view.x = 3.0f; }},
        {"in an off-screen target", [](Overlay& o) { o.inTarget = true; }},
    };
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        open(kVW, kVH);
        KeptOverlay kept, longWay;
        Overlay look;
        row.apply(look);
        for (int number = 0; number < 4; ++number) {
            const auto full = overlayFrame(longWay, false, look, number);
            const auto shortcut = overlayFrame(kept, true, look, number);
            EXPECT_FALSE(kept.laidLast());
            EXPECT_TRUE(full == shortcut) << firstDifference(full, shortcut, kVW);
        }
    }
}

} // namespace
