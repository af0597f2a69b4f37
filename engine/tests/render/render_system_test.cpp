// The render system against the recording device: call order, states and the lost-device path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "render/matrix4.h"
#include "render_fixture.h"

using namespace VX;
using gfx::RecordingDevice;

namespace {

// True when `expected` appears in `calls` in this order (other calls may come between).
::testing::AssertionResult inOrder(const std::vector<std::string>& calls, const std::vector<std::string>& expected)
{
    // Index just past the last match, so a call listed twice must have been made twice: {A, A} is
    // not found in {A, B}.
    size_t at = 0;
    for (const std::string& e : expected) {
        auto it = std::find(calls.begin() + long(at), calls.end(), e);
        if (it == calls.end()) return ::testing::AssertionFailure() << "missing or out of order: " << e;
        at = size_t(it - calls.begin()) + 1;
    }
    return ::testing::AssertionSuccess();
}

// The names of the textures the manager said it created with `what` ("render", "empty"), in
// order. Their numbers count on across the whole process, so tests read them from the log.
std::vector<std::string> createdTextures(const test::ScopedLogCapture& log, const std::string& what)
{
    const std::string head = "Creating " + what + " texture... (";
    std::vector<std::string> names;
    // The prefix test comes first, so back() is not reached on an empty line. What lies between
    // the opening text and the final bracket is the name.
    for (const std::string& line : log.lines())
        if (line.rfind(head, 0) == 0 && line.back() == ')')
            names.push_back(line.substr(head.size(), line.size() - head.size() - 1));
    return names;
}

// Reads from the first digit on, so "rendertexture12" gives 12. The name must contain a digit, or
// the offset is out of range.
int textureNumber(const std::string& name)
{
    return std::atoi(name.c_str() + name.find_first_of("0123456789"));
}

// Matches the start of a recorded call, so "createTexture(" counts creations of whatever size, and
// "draw" counts draw calls of different kinds.
size_t count(const std::vector<std::string>& calls, const std::string& prefix)
{
    return size_t(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

} // namespace

// showPlainFrame is tried in its three situations: before a device exists, between frames, and
// inside an open frame. The whole call list is compared, so an extra scene start or a change of
// target would fail as well.
TEST(RenderSystemStart, APlainFrameIsAClearOfTheWindowPresentedAtOnce)
{
    test::RenderEnvironment env(1024, 768, 800, 600);
    env.render->showPlainFrame(0xFF0E3B43u); // no device yet: nothing to do
    env.render->init();
    RecordingDevice* d = env.recording();
    ASSERT_NE(d, nullptr);
    // Drops what init recorded, as the exact comparison below must see the plain frame alone.
    d->clearCalls();
    env.render->showPlainFrame(0xFF0E3B43u);
    EXPECT_EQ(d->calls(), (std::vector<std::string>{"clear(Target, 0xFF0E3B43, 1, 0) = Ok", "present() = Ok"}));

    env.render->beginFrame();
    d->clearCalls();
    env.render->showPlainFrame(0xFF0E3B43u);
    EXPECT_TRUE(d->calls().empty()) << "inside a frame the window is the frame's";
    env.render->renderFrame();
}

TEST(RenderSystemReset, RunsItsStepsInOrder)
{
    test::RenderEnvironment env(1024, 768, 800, 600);
    env.render->init();
    RecordingDevice* d = env.recording();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->behaviourFlags(), gfx::CreateFlag::HardwareVertexProcessing);
    // The buffers are unbound before the reset, because Direct3D does not reset a device that
    // still has default-pool resources in use. Afterwards they are made anew, bound, and the
    // states set again, since a reset loses them. The vertex buffer's 96000 bytes are 4000
    // vertices of 24 bytes, the index buffer's 12000 are 6000 indices of 2 bytes: room for 1000
    // quads.
    EXPECT_TRUE(inOrder(d->calls(), {
        "setStreamSource(0, null, 24)", "setIndices(null, 0)", "reset(800x600) = Ok",
        "createVertexBuffer(96000, 0x200, 0x142, Default)",
        "setVertexShader(0x142)", "setStreamSource(0, vb, 24)", "createIndexBuffer(12000, 0x8, Default)",
        "setIndices(ib, 0)",
        "setRenderState(CullMode, 1)", "setRenderState(Lighting, 0)", "setRenderState(AlphaBlendEnable, 1)",
        "setTextureStageState(0, ColorOp, 4)", "setTextureStageState(0, ColorArg1, 2)",
        "setTextureStageState(0, ColorArg2, 0)", "setTextureStageState(0, AlphaOp, 4)",
        "setTextureStageState(0, AlphaArg1, 2)", "setTextureStageState(0, AlphaArg2, 0)",
        "setTextureStageState(0, MipFilter, 2)", "setTextureStageState(0, MagFilter, 2)",
        "setTextureStageState(0, MinFilter, 2)", "setRenderState(SrcBlend, 5)", "setRenderState(DestBlend, 6)",
        "setRenderState(ZWriteEnable, 0)", "setRenderState(ZEnable, 0)", "setRenderState(AlphaTestEnable, 1)",
        "setRenderState(AlphaRef, 1)", "setRenderState(AlphaFunc, 7)", "setRenderState(StencilEnable, 0)",
    }));
    // The scene's texture waits for the first frame drawn there, the depth-stencil for the first
    // stencil work, the distortion map for the first distortion drawn.
    EXPECT_EQ(count(d->calls(), "createTexture("), 0u);
    EXPECT_EQ(count(d->calls(), "createDepthStencilSurface("), 0u);
    // Logged first and last; listeners hear code 1 just before the last line.
    const auto lines = env.log.lines();
    auto first = std::find(lines.begin(), lines.end(), "Resetting DirectX device...");
    ASSERT_NE(first, lines.end());
    EXPECT_NE(std::find(first, lines.end(), "RenderSystem::reset, mWndWidth 800, mWndHeight 600"), lines.end());
    EXPECT_EQ(lines.back(), "Resetting done.");
    ASSERT_EQ(env.notifications.codes, std::vector<int32_t>{1});
    // The listener noted the log's length when it was called; one less than the final length means
    // that just the closing line was still to come.
    EXPECT_EQ(env.notifications.logSizeAt[0], lines.size() - 1);
    EXPECT_TRUE(env.log.contains("  Pixel Shader 1.4: SUPPORTED"));
    EXPECT_TRUE(env.log.contains("  MaxTextureWidth: 4096"));

    // The index buffer holds 1000 quads of (0, 1, 2) and (2, 3, 0).
    gfx::IndexBuffer* ib = env.render->mState->indexBuffer;
    uint8_t* bytes = nullptr;
    ASSERT_EQ(ib->lock(0, 0, &bytes, 0), gfx::Ok);
    const auto* idx = reinterpret_cast<const uint16_t*>(bytes);
    EXPECT_EQ(std::vector<uint16_t>(idx, idx + 6), (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
    // Quad 999 starts at index 999 x 6 = 5994 and uses vertices from 999 x 4 = 3996 on, so this
    // checks the last quad right up to the buffer's end.
    EXPECT_EQ(std::vector<uint16_t>(idx + 5994, idx + 6000), (std::vector<uint16_t>{3996, 3997, 3998, 3998, 3999, 3996}));
    ib->unlock();
}

// A scene the frame end would copy 1:1 is drawn straight into the back buffer: its texture and
// the depth-stencil cost the driver their storage only from the first frame that needs them, at
// the sizes the reset chose, and stay made until the next reset.
TEST(RenderSystemReset, SceneTextureAndDepthStencilAreMadeAtTheirFirstUse)
{
    // Scene and window have the same size, which is what lets frames skip the scene texture.
    test::RenderEnvironment env(800, 600, 800, 600);
    env.render->init();
    RecordingDevice* d = env.recording();
    ASSERT_NE(d, nullptr);
    // The first quad is drawn before any stencil work, so in a stencil frame the scene already has
    // content in the back buffer when the texture becomes necessary.
    const auto frame = [&](bool stencil) {
        env.render->beginFrame();
        RenderData quad = test::makeQuads(1);
        env.render->drawRenderData(&quad);
        if (stencil) {
            env.render->clearStencil();
            env.render->beginStencilWrite();
            env.render->drawRenderData(&quad);
            env.render->disableStencil();
        }
        env.render->renderFrame();
    };
    d->clearCalls();
    frame(false);
    frame(false);
    EXPECT_EQ(count(d->calls(), "createTexture("), 0u);
    EXPECT_EQ(count(d->calls(), "createDepthStencilSurface("), 0u);
    EXPECT_EQ(env.render->mState->sceneTexture, nullptr);

    // Stencil work needs a depth-stencil to go with the scene, so this frame makes both, each once
    // and at 800 x 600.
    frame(true);
    EXPECT_EQ(d->callsStartingWith("createTexture("),
              std::vector<std::string>{"createTexture(800, 600, 1, RenderTarget, 22, Default)"});
    EXPECT_EQ(d->callsStartingWith("createDepthStencilSurface("),
              std::vector<std::string>{"createDepthStencilSurface(800, 600, D24S8)"});
    // A further stencil frame reuses both, and a plain frame after it neither makes nor needs new
    // ones, so the counts stay at 1.
    frame(true);
    frame(false);
    EXPECT_EQ(count(d->calls(), "createTexture("), 1u);
    EXPECT_EQ(count(d->calls(), "createDepthStencilSurface("), 1u);

    // Given back between screens (never inside a frame), made again by the next frame needing them.
    env.render->beginFrame();
    // An open frame may still be drawing into these, so the call must leave them alone until the
    // frame has ended.
    env.render->releaseIdleSceneTextures();
    EXPECT_NE(env.render->mState->sceneTexture, nullptr) << "inside a frame";
    EXPECT_NE(env.render->mState->sceneDepthStencil, nullptr) << "inside a frame";
    env.render->renderFrame();
    // The newest name in the log is the current scene texture; it is kept because the pointer is
    // gone after the release.
    const std::string scene = createdTextures(env.log, "render").back();
    env.render->releaseIdleSceneTextures();
    EXPECT_EQ(env.render->mState->sceneTexture, nullptr);
    EXPECT_EQ(env.render->mState->sceneDepthStencil, nullptr);
    env.render->renderFrame(); // the free list's pass deletes the texture
    EXPECT_EQ(env.textures->findTexture(scene, "default"), nullptr);
    // A plain frame after the release still goes to the back buffer, so the count since clearCalls
    // stays at 1; the stencil frame that follows raises it to 2.
    frame(false);
    EXPECT_EQ(count(d->calls(), "createTexture("), 1u);
    frame(true);
    EXPECT_EQ(count(d->calls(), "createTexture("), 2u);
    EXPECT_EQ(count(d->calls(), "createDepthStencilSurface("), 2u);
    ASSERT_NE(env.render->mState->sceneTexture, nullptr);
    EXPECT_EQ(env.render->mState->sceneTexture->getWidth(), 800u);
}

TEST(RenderSystemReset, RenderTextureNamesKeepCountingAndTheSceneFollowsTheWindow)
{
    // The scene is expected to take the smaller size on each axis: min(1024, 1280) = 1024 wide and
    // min(768, 600) = 600 high. After the resize to 640 x 480 it is the window's size.
    test::RenderEnvironment env(1024, 768, 1280, 600);
    env.render->init();
    EXPECT_TRUE(createdTextures(env.log, "render").empty());
    EXPECT_EQ(env.render->mDistortionTexture, nullptr);
    // A window of another size than the scene: the frame draws its scene into the texture, made
    // now, and the distortion map follows with the first distortion.
    const auto drawDistortion = [&] {
        env.render->beginFrame();
        env.render->beginDistortion();
        env.render->endDistortion();
        env.render->renderFrame();
    };
    drawDistortion();
    std::vector<std::string> first = createdTextures(env.log, "render");
    // One frame makes two textures, the scene's and the distortion map, with consecutive numbers.
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(textureNumber(first[1]), textureNumber(first[0]) + 1);
    EXPECT_NE(env.textures->findTexture(first[0], "default"), nullptr);
    EXPECT_NE(env.textures->findTexture(first[1], "default"), nullptr);
    EXPECT_EQ(env.render->mState->sceneTexture->getWidth(), 1024u);
    EXPECT_EQ(env.render->mState->sceneTexture->getHeight(), 600u);
    // Changes the window's size for the environment; the renderer takes it up in the reset that
    // follows.
    env.resize(640, 480);
    env.render->reset();
    EXPECT_EQ(env.render->mDistortionTexture, nullptr) << "the map goes with the device";
    drawDistortion();
    // The log keeps the earlier creations, so the list holds the two old names first and then the
    // two new ones.
    const std::vector<std::string> all = createdTextures(env.log, "render");
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(env.textures->findTexture(first[0], "default"), nullptr);
    EXPECT_EQ(env.textures->findTexture(first[1], "default"), nullptr);
    // The names go on counting past the released ones instead of reusing them.
    EXPECT_EQ(all[2], "rendertexture" + std::to_string(textureNumber(first[0]) + 2));
    EXPECT_EQ(all[3], "rendertexture" + std::to_string(textureNumber(first[0]) + 3));
    EXPECT_NE(env.textures->findTexture(all[2], "default"), nullptr);
    EXPECT_NE(env.textures->findTexture(all[3], "default"), nullptr);
    EXPECT_EQ(env.render->mState->sceneTexture->getWidth(), 640u);
    ASSERT_NE(env.render->mDistortionTexture, nullptr);
    EXPECT_EQ(env.render->mDistortionTexture->getWidth(), 640u);
    EXPECT_EQ(env.notifications.codes, (std::vector<int32_t>{1, 1}));
    // The device took nothing of the old default pool along: the reset succeeded again.
    EXPECT_EQ(env.recording()->callsStartingWith("reset(").back(), "reset(640x480) = Ok");
}

TEST(RenderSystemReset, DeviceCreationFallsBackThenFails)
{
    {
        // Hardware and mixed processing are both refused, so the device must come from the third
        // try, software. The usage flag for vertex shaders has to follow that choice.
        test::RenderEnvironment env;
        gfx::recordingConfig().refuseHardware = true;
        gfx::recordingConfig().refuseMixed = true;
        env.render->init();
        EXPECT_EQ(env.recording()->behaviourFlags(), gfx::CreateFlag::SoftwareVertexProcessing);
        EXPECT_EQ(env.render->mState->vertexShaderUsage, gfx::Usage::SoftwareProcessing);
        EXPECT_TRUE(env.log.contains("trying D3DCREATE_MIXED_VERTEXPROCESSING", "ERROR: Failed to create d3d device"));
        EXPECT_TRUE(env.log.contains("trying D3DCREATE_SOFTWARE_VERTEXPROCESSING", "ERROR: Failed to create d3d device"));
    }
    {
        test::RenderEnvironment env;
        // Turns a fatal error into a FatalError exception, so the test can read the report instead
        // of ending the process.
        test::ScopedFatalCapture fatal;
        gfx::recordingConfig().refuseHardware = gfx::recordingConfig().refuseMixed = true;
        gfx::recordingConfig().refuseSoftware = true;
        try {
            env.render->init();
            // FAIL() returns from the test rather than throwing, so a missing fatal error cannot
            // end up in the catch below.
            FAIL() << "no fatal error";
        } catch (const test::FatalError& e) {
            EXPECT_NE(e.report.find("ERROR! Failed to create DirectX device."), std::string::npos);
            EXPECT_NE(e.report.find("render_system_dx8"), std::string::npos);
        }
    }
    {
        test::RenderEnvironment env;
        gfx::recordingConfig().displayModeFails = true;
        env.render->init(); // no display mode: no device, and frames do nothing
        EXPECT_EQ(env.render->getDevice(), nullptr);
        // From here each call has to notice for itself that there is no device. Those that return
        // a result answer 1 or ErrInvalidCall, and the others must simply come back.
        env.render->beginFrame();
        RenderData quad = test::makeQuads(1);
        env.render->drawRenderData(&quad);
        env.render->beginStencilWrite();
        env.render->setColorWriteMask(true, true, true, true);
        env.render->clearStencil();
        env.render->disableStencil();
        env.render->beginDistortion();
        env.render->endDistortion();
        EXPECT_EQ(env.render->setShaderProgram(nullptr), 1);
        EXPECT_EQ(env.render->restoreMainRenderTarget(), 1);
        env.render->drawLine({0, 0}, {1, 1});
        env.render->renderFrame();
        EXPECT_EQ(env.render->present(), gfx::ErrInvalidCall);
    }
}

TEST(RenderSystemReset, AnIndexBufferThatCannotBeLockedIsFatal)
{
    test::RenderEnvironment env;
    test::ScopedFatalCapture fatal;
    gfx::CommonIndexBuffer::failNextLock(true);
    EXPECT_THROW(env.render->init(), test::FatalError);
    // The switch is static and would outlive this test, so it is set back for the tests that run
    // after it.
    gfx::CommonIndexBuffer::failNextLock(false);
}

TEST(RenderSystemFrame, ALostDeviceSkipsFramesAndRecoversThroughAReset)
{
    test::RenderEnvironment env;
    env.render->init();
    RecordingDevice* d = env.recording();
    env.render->beginFrame();
    env.render->renderFrame();
    // The next two cooperative-level checks answer that the device is still lost, and the third
    // that it can be reset. present is the first to notice the loss and sets deviceLost.
    d->simulateDeviceLoss(2);
    EXPECT_EQ(env.render->present(), gfx::ErrDeviceLost);
    EXPECT_TRUE(env.render->mState->deviceLost);

    d->clearCalls();
    RenderData quad = test::makeQuads(1);
    // Each beginFrame asks the device once, gets ErrDeviceLost and opens no frame. The draws and
    // renderFrame must then do nothing, for there is no scene to draw into or to end.
    for (int frame = 0; frame < 2; ++frame) {
        env.render->beginFrame();
        env.render->drawRenderData(&quad); // dropped: there is no frame
        env.render->drawLine({0, 0}, {10, 10});
        env.render->renderFrame();
    }
    EXPECT_EQ(count(d->calls(), "testCooperativeLevel() = ErrDeviceLost"), 2u);
    EXPECT_EQ(count(d->calls(), "beginScene"), 0u);
    EXPECT_EQ(count(d->calls(), "endScene"), 0u);
    EXPECT_EQ(count(d->calls(), "draw"), 0u);
    const auto lines = env.log.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "DEVICE LOST!"), 2);
    // The single code is from init's reset; skipped frames must not tell listeners anything.
    EXPECT_EQ(env.notifications.codes.size(), 1u);

    // The same beginFrame that finds the device ready to be reset also resets it and opens the
    // scene, so no further frame is lost. Listeners hear code 1 a second time.
    env.render->beginFrame(); // now it can be reset, and the frame goes on
    EXPECT_TRUE(inOrder(d->calls(), {"testCooperativeLevel() = ErrDeviceNotReset", "reset(1024x768) = Ok",
                                     "beginScene() = Ok"}));
    EXPECT_EQ(env.notifications.codes, (std::vector<int32_t>{1, 1}));
    EXPECT_FALSE(env.render->mState->deviceLost);
    env.render->drawRenderData(&quad);
    env.render->renderFrame();
    // The quad; the scene of a window its size went straight into the back buffer, with no blit.
    EXPECT_EQ(count(d->calls(), "drawIndexedPrimitive(TriangleList, 0, 4, 0, 2) = Ok"), 1u);
    EXPECT_EQ(env.render->present(), gfx::Ok);
}

TEST(RenderSystemFrame, FrameStartAndEndFollowTheirSequence)
{
    // The scene is 1024 x 720 and the window 1280 x 720, so the frame has to go through the scene
    // texture and be stretched at its end.
    test::RenderEnvironment env(1024, 768, 1280, 720);
    env.render->init();
    RecordingDevice* d = env.recording();
    d->clearCalls();
    env.render->beginFrame();
    env.render->renderFrame();
    // The back buffer's surfaces are fetched before the target changes, so that the frame end can
    // return to them. The scene gets no depth-stencil, as no stencil work has asked for one.
    // FillMode is listed twice because it is set at the start and again before the switch back to
    // the window.
    EXPECT_TRUE(inOrder(d->calls(), {
        "getRenderTarget()", "getDepthStencilSurface()", "setRenderTarget(color1024x720, null)",
        "clear(Target, 0xFF000000, 1, 0) = Ok", "setTransform(Projection)", "setTransform(View)",
        "beginScene() = Ok", "setRenderState(FillMode, 3)",
        "setRenderState(FillMode, 3)", "setRenderTarget(color1280x720, depth1280x720)",
        "clear(Target, 0x00000000, 1, 0) = Ok", "setTransform(Projection)", "endScene() = Ok",
    }));
    EXPECT_EQ(env.host.cursorDraws, 1);
    EXPECT_FLOAT_EQ(env.host.cursorScale, 0.9375f); // 720 / 768
    // The back buffer is taken once per reset.
    d->clearCalls();
    env.render->beginFrame();
    env.render->renderFrame();
    EXPECT_EQ(count(d->calls(), "getRenderTarget"), 0u);
}

TEST(RenderSystemProjection, TheIdentityViewPutsPointsHalfAPixelUpAndLeft)
{
    test::RenderEnvironment env(800, 600, 800, 600);
    env.render->init();
    env.render->setProjection(800, 600);
    const gfx::Matrix& m = env.render->mState->viewProjection;
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {100.0f, 50.0f}, {800.0f, 600.0f}, {400.5f, 299.5f}}) {
        float p[3];
        matrix4::transformPoint(m, x, y, 0.0f, p);
        // Turns clip space (-1 to 1) back into pixels, with y flipped because clip space points
        // up. For x = 100 the matrix must give -0.75125, which comes back as 99.5. The half pixel
        // lines texels up with pixels, as Direct3D 8 puts pixel centres on whole coordinates.
        EXPECT_NEAR((p[0] + 1.0f) * 0.5f * 800.0f, x - 0.5f, 1e-3) << x;
        EXPECT_NEAR((1.0f - p[1]) * 0.5f * 600.0f, y - 0.5f, 1e-3) << y;
        EXPECT_NEAR(p[2], 0.0f, 1e-6);
    }
    // A view moves points by its position, and turns positive angles counter-clockwise on screen.
    RenderView view;
    view.x = 10.0f;
    view.angle = 90.0f;
    env.render->setView(view);
    float p[3];
    matrix4::transformPoint(env.render->mState->viewProjection, 400.0f, 250.0f, 0.0f, p);
    // 50 above the centre, shifted 10 right, turned a quarter counter-clockwise: 60 left of the centre.
    EXPECT_NEAR((p[0] + 1.0f) * 0.5f * 800.0f, 400.0f - 50.0f - 0.5f, 1e-2);
    // Worked through: (400, 250) is (0, -50) from the centre, and the view's x makes that (10,
    // -50). A quarter turn counter-clockwise with y downwards gives (-50, -10), so the point lands
    // at (350, 290), less the half pixel.
    EXPECT_NEAR((1.0f - p[1]) * 0.5f * 600.0f, 300.0f - 10.0f - 0.5f, 1e-2);
    const gfx::Matrix& t = env.render->getViewProjectionTransposed();
    // In a row-vector matrix m[3][0] is the x translation, which is not zero here, so a matrix
    // passed on untransposed would fail.
    EXPECT_EQ(t.m[0][3], env.render->mState->viewProjection.m[3][0]);
}

TEST(RenderSystemProjection, SetViewIgnoresTinyChangesAndLockedViews)
{
    test::RenderEnvironment env;
    env.render->init();
    env.render->beginFrame();
    RecordingDevice* d = env.recording();
    RenderData quad = test::makeQuads(1);
    // Leaves a quad waiting in the batch, so that a needless flush would show up as a recorded
    // draw call.
    env.render->drawRenderData(&quad);
    d->clearCalls();
    RenderView view;
    view.x = 1e-7f;
    view.angle = 1e-7f;
    env.render->setView(view);
    EXPECT_TRUE(d->calls().empty()); // no flush, no projection
    // A lock holds off even a large change, and the refused view is not stored for later: mView.x
    // stays 0.
    env.render->mViewLocked = true;
    view.x = 50.0f;
    env.render->setView(view);
    EXPECT_TRUE(d->calls().empty());
    EXPECT_EQ(env.render->mView.x, 0.0f);
    env.render->mViewLocked = false;
    env.render->setView(view);
    // The waiting quad belongs to the old view, so it must be drawn before the new projection is
    // set; otherwise it would move with the new view.
    EXPECT_TRUE(inOrder(d->calls(), {"drawIndexedPrimitive(TriangleList, 0, 4, 0, 2) = Ok", "setTransform(Projection)"}));
    env.render->renderFrame();
}

TEST(RenderSystemTargets, StencilAndColourWriteSequences)
{
    test::RenderEnvironment env;
    env.render->init();
    env.render->beginFrame();
    RecordingDevice* d = env.recording();
    d->clearCalls();
    env.render->beginStencilWrite();
    // The scene moves from the back buffer, which has no stencil, to its texture; the first stencil
    // work makes that texture and the depth-stencil.
    EXPECT_EQ(d->calls(), (std::vector<std::string>{
        "getBackBuffer(0)", "createTexture(1024, 768, 1, RenderTarget, 22, Default)",
        "copySurface(color1024x768, color1024x768) = Ok", "createDepthStencilSurface(1024, 768, D24S8)",
        "setRenderTarget(color1024x768, depth1024x768)",
        "setRenderState(StencilEnable, 1)", "setRenderState(StencilFunc, 8)", "setRenderState(StencilRef, 1)",
        "setRenderState(StencilMask, 4294967295)", "setRenderState(StencilWriteMask, 4294967295)",
        "setRenderState(StencilZFail, 1)", "setRenderState(StencilFail, 1)", "setRenderState(StencilPass, 3)",
        "setRenderState(ColorWriteEnable, 0)"}));
    // beginStencilWrite turns colour writes off and keeps the mask it replaced in
    // mPreviousColorWriteMask, from which a caller can restore it.
    EXPECT_FALSE(env.render->mColorWriteMask[0]);
    EXPECT_TRUE(env.render->mPreviousColorWriteMask[0]);
    d->clearCalls();
    env.render->beginStencilTest();
    // Red and blue are bits 0 and 2, so the device gets 1 + 4 = 5.
    env.render->setColorWriteMask(true, false, true, false);
    env.render->clearStencil();
    env.render->disableStencil();
    // beginStencilTest sends just the switch and the comparison. It relies on the reference value
    // and masks that beginStencilWrite left in the device, and it does not turn colour writes back
    // on.
    EXPECT_EQ(d->calls(), (std::vector<std::string>{
        "setRenderState(StencilEnable, 1)", "setRenderState(StencilFunc, 3)", "setRenderState(ColorWriteEnable, 5)",
        "clear(Stencil, 0x00000000, 1, 0) = Ok", "setRenderState(StencilEnable, 0)"}));
    // Each change saves the mask it replaces, so what is saved now is the all-off mask of the
    // stencil write, no longer the one from before it. There is one level of undo, not a stack.
    EXPECT_FALSE(env.render->mPreviousColorWriteMask[0]);
    EXPECT_TRUE(env.render->mColorWriteMask[2]);
    env.render->renderFrame();
}

TEST(RenderSystemFrame, ALockedViewSurvivesTheFrameEnd)
{
    test::RenderEnvironment env;
    env.render->init();
    RenderView view;
    view.x = 25.0f;
    view.scaleX = 2.0f;
    env.render->setView(view);
    // Setting the view first and locking it afterwards matters, because setView ignores calls
    // while the lock is on.
    env.render->mViewLocked = true;
    env.render->beginFrame();
    env.render->renderFrame(); // the blit uses the identity view for the window, then gives the view back
    EXPECT_EQ(env.render->mView.x, 25.0f);
    EXPECT_EQ(env.render->mView.scaleX, 2.0f);
    env.render->mViewLocked = false;
    // The same must hold without the lock: the view also comes back after an ordinary frame end.
    env.render->beginFrame();
    env.render->renderFrame();
    EXPECT_EQ(env.render->mView.x, 25.0f);
}

TEST(RenderSystemFrame, TheBatchStateHoldsNoTextureReference)
{
    test::RenderEnvironment env;
    env.render->init();
    Texture* t = env.textures->createEmptyTexture(4, 4, 1);
    // The test's own reference, which the count of 1 further down stands for; releaseTexture gives
    // it back at the end.
    t->addRef();
    env.render->beginFrame();
    env.render->renderFrame(); // uploads it
    env.render->beginFrame();
    {
        // The quad lives in this inner block, so its own reference is gone before the count is
        // read. If the batch state held one too, the count would be 2 while the batch still waits
        // to be drawn.
        RenderData quad = test::makeQuads(1, 0xFFFFFFFF, t);
        env.render->drawRenderData(&quad);
        EXPECT_EQ(env.render->mBatchState.mTextures[0], t);
    }
    EXPECT_EQ(t->getRefCount(), 1);
    env.render->renderFrame();
    env.render->releaseBatches();
    EXPECT_EQ(t->getRefCount(), 1);
    const std::vector<std::string> empty = createdTextures(env.log, "empty");
    ASSERT_EQ(empty.size(), 1u);
    // Still known to the manager under its logged name: neither the frame end nor releaseBatches
    // may drop a texture that someone else holds.
    EXPECT_EQ(env.textures->findTexture(empty[0], "default"), t);
    env.textures->releaseTexture(t);
}

TEST(RenderSystemReset, AMinimisedWindowResetsToAOnePixelBackBuffer)
{
    test::RenderEnvironment env;
    env.render->init();
    // A minimised window reports 0 x 0, which cannot serve as a back buffer size, so the reset has
    // to raise both sides to 1.
    env.resize(0, 0);
    env.render->reset();
    EXPECT_EQ(env.recording()->callsStartingWith("reset(").back(), "reset(1x1) = Ok");
    EXPECT_EQ(env.render->mState->sceneWidth, 1u);
    env.render->beginFrame();
    RenderData quad = test::makeQuads(2);
    // Drawing must go on working at this size; the frame is expected to pass through a scene
    // texture one pixel wide.
    env.render->drawRenderData(&quad);
    env.render->renderFrame();
    ASSERT_NE(env.render->mState->sceneTexture, nullptr);
    EXPECT_EQ(env.render->mState->sceneTexture->getWidth(), 1u);
    env.resize(800, 600);
    env.render->reset();
    EXPECT_EQ(env.render->mState->sceneTexture, nullptr) << "the texture goes with the device";
    // Restoring the window and resetting brings back a normal scene size, so nothing of the 1 x 1
    // state may stick.
    EXPECT_EQ(env.render->mState->sceneWidth, 800u);
}
