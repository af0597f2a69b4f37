// Render-target slots, shader programs and the distortion map against the recording device.
#include <gtest/gtest.h>

#include <cstring>

#include "render/distortion_shader.h"
#include "render_fixture.h"

using namespace VX;

namespace {

// Runs the render system on a recording device and checks what shows from outside: return values,
// the fields of targets and programs, log lines and the text of the device calls. Each test builds
// its own environment and calls init() before it asks for anything, so no slot or program carries
// over to the next. clearCalls() drops the calls recorded so far, so that a sequence compared
// afterwards holds only the step in question. The vertex program below is the valid source for the
// tests that need a vertex shader.
const char kVertex[] = "vs.1.1\ndp4 oPos.x, v0, c0\ndp4 oPos.y, v0, c1\ndp4 oPos.z, v0, c2\ndp4 oPos.w, v0, c3\n"
                       "mov oD0, v1\nmov oT0, v2\n";

} // namespace

TEST(RenderTargets, SlotsArePooledBySizeAndDepth)
{
    test::RenderEnvironment env;
    env.render->init();
    RenderTarget* a = env.render->acquireRenderTarget(512, 384, false);
    RenderTarget* b = env.render->acquireRenderTarget(512, 384, false);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->mTextureWidth, 512u);
    EXPECT_TRUE(a->mInUse && a->mAllocated);
    Texture* textureOfA = a->mTexture;
    // A slot is handed back by clearing mInUse. mAllocated and the texture stay, which is what
    // lets the next request of the same size and depth flag reuse them.
    a->mInUse = false;
    b->mInUse = false;
    // With both slots free the lower one is found first. This call marks it in use again, so the
    // same request on the next line has to move on to b.
    EXPECT_EQ(env.render->acquireRenderTarget(512, 384, false), a);
    EXPECT_EQ(env.render->acquireRenderTarget(512, 384, false), b);
    EXPECT_EQ(a->mTexture, textureOfA); // no device work for a pooled target
    a->mInUse = false;
    // Another depth flag or size takes a new slot although slot a is free.
    RenderTarget* c = env.render->acquireRenderTarget(512, 384, true);
    EXPECT_NE(c, a);
    EXPECT_TRUE(c->mDepth);
    // Slots a, b and c and these five widths, 64 to 68, make eight slots, which is the whole pool.
    for (uint32_t i = 0; i < 5; ++i) EXPECT_NE(env.render->acquireRenderTarget(64 + i, 64, false), nullptr);
    EXPECT_EQ(env.render->acquireRenderTarget(8, 8, false), nullptr); // ninth distinct request
    // The failed request did no harm to the pool: a was free all along, but 8 x 8 does not match
    // its 512 x 384, while this request does.
    EXPECT_EQ(env.render->acquireRenderTarget(512, 384, false), a);
}

TEST(RenderTargets, IdleSlotsGiveTheirTexturesBackFromTheLastDownToTheFirstHeld)
{
    test::RenderEnvironment env;
    env.render->init();
    RenderTarget* a = env.render->acquireRenderTarget(512, 384, false);
    RenderTarget* b = env.render->acquireRenderTarget(256, 192, false);
    RenderTarget* c = env.render->acquireRenderTarget(128, 96, true);
    ASSERT_TRUE(a && b && c);
    // init() may already have counted some textures as freed, so the checks below compare with
    // this number and not with zero.
    const size_t freedBefore = env.textures->getFreeCount();
    a->mInUse = false;
    c->mInUse = false;
    // Slot b is held: c goes, a stays (an acquire takes every slot after a free one as free).
    env.render->releaseIdleRenderTargets();
    EXPECT_FALSE(c->mAllocated);
    EXPECT_EQ(c->mTexture, nullptr);
    EXPECT_EQ(env.textures->getFreeCount(), freedBefore + 1) << "the texture waits for the frame's deletion";
    EXPECT_TRUE(a->mAllocated);
    EXPECT_NE(a->mTexture, nullptr);
    EXPECT_NE(b->mTexture, nullptr);
    // With b free as well no held slot stops the walk from the end, so it reaches the first slot.
    b->mInUse = false;
    env.render->releaseIdleRenderTargets();
    for (const RenderTarget* slot : {a, b, c}) {
        EXPECT_FALSE(slot->mAllocated);
        EXPECT_EQ(slot->mTexture, nullptr);
        EXPECT_EQ(slot->mSprite, nullptr);
    }
    // Three in all: c's texture from the first release, a's and b's from the second. Slot c,
    // already empty, is not counted twice.
    EXPECT_EQ(env.textures->getFreeCount(), freedBefore + 3);
    // Acquired again, the first slot is made anew at the size asked.
    RenderTarget* again = env.render->acquireRenderTarget(64, 64, false);
    EXPECT_EQ(again, a);
    ASSERT_NE(again->mTexture, nullptr);
    EXPECT_EQ(again->mTextureWidth, 64u);
}

TEST(RenderTargets, SwitchingTargetsUsesTheSceneDepthOnlyWhenAsked)
{
    test::RenderEnvironment env;
    env.render->init();
    env.render->beginFrame();
    // This target is the test's own and not a slot of the pool, so creating it leaves mInUse and
    // mAllocated false. Only acquireRenderTarget() is seen to set them.
    RenderTarget target;
    EXPECT_EQ(env.render->createRenderTarget(nullptr, 0, 8, 8, false), 1);
    EXPECT_EQ(env.render->setRenderTarget(&target), 1); // no texture yet
    ASSERT_EQ(env.render->createRenderTarget(&target, 0, 256, 128, true), 0);
    EXPECT_FALSE(target.mInUse);
    EXPECT_FALSE(target.mAllocated);
    env.recording()->clearCalls();
    EXPECT_EQ(env.render->setRenderTarget(&target), 0);
    // The flag is read at each switch, not fixed at creation: clearing it is enough for the next
    // call to bind no depth surface. With it set, the depth bound is the scene's 1024x768 one,
    // although the target is only 256x128.
    target.mDepth = false;
    EXPECT_EQ(env.render->setRenderTarget(&target), 0);
    EXPECT_EQ(env.render->restoreMainRenderTarget(), 0);
    EXPECT_EQ(env.recording()->callsStartingWith("setRenderTarget"),
              (std::vector<std::string>{"setRenderTarget(color256x128, depth1024x768)", "setRenderTarget(color256x128, null)",
                                        "setRenderTarget(color1024x768, depth1024x768)"}));
    env.render->renderFrame();
}

TEST(ShaderPrograms, TheDistortionProgramAssemblesAndReleases)
{
    test::RenderEnvironment env;
    env.render->init();
    ShaderProgram* program = env.render->mDistortionProgram;
    EXPECT_EQ(env.render->releaseShaderProgram(program), 1); // nothing created yet
    ASSERT_EQ(env.render->createPixelShader(program, kDistortionShader), 0);
    EXPECT_TRUE(program->mPixelShaderCreated);
    // Set by hand, so that the check after the release shows the flag being cleared and not merely
    // never set.
    program->mReady = true;
    // Only a pixel part: the release reports 1 although the pixel shader went.
    EXPECT_EQ(env.render->releaseShaderProgram(program), 1);
    EXPECT_FALSE(program->mPixelShaderCreated);
    EXPECT_FALSE(program->mReady);
    EXPECT_EQ(env.recording()->callsStartingWith("deletePixelShader"), std::vector<std::string>{"deletePixelShader() = Ok"});

    // With both parts created the release further down returns 0, where the program with only a
    // pixel part gave 1.
    ShaderProgram both;
    ASSERT_EQ(env.render->createPixelShader(&both, kDistortionShader), 0);
    ASSERT_EQ(env.render->createVertexShader(&both.mVertexShader, kVertex), 0);
    env.recording()->clearCalls();
    EXPECT_EQ(env.render->setShaderProgram(&both), 0);
    EXPECT_EQ(env.render->resetShaderProgram(), 0);
    // A null program is a valid argument and means the same as resetShaderProgram(): the last two
    // pairs of calls in the list are equal. In them setVertexShader gets the number 0x142 in place
    // of a shader.
    EXPECT_EQ(env.render->setShaderProgram(nullptr), 0);
    EXPECT_EQ(env.recording()->calls(), (std::vector<std::string>{
        "setPixelShader(shader)", "setVertexShader(shader)", "setPixelShader(0)", "setVertexShader(0x142)",
        "setPixelShader(0)", "setVertexShader(0x142)"}));
    EXPECT_EQ(env.render->releaseShaderProgram(&both), 0);
    EXPECT_EQ(env.render->releaseShaderProgram(nullptr), 1);
}

TEST(ShaderPrograms, FailuresAreReportedNotFatal)
{
    test::RenderEnvironment env;
    env.render->init();
    ShaderProgram program;
    EXPECT_EQ(env.render->createPixelShader(&program, "ps.1.4\nmov r0, c9\n"), 1);
    EXPECT_TRUE(env.log.contains("line 2: register index out of range", "ERROR: Failed to create pixel shader: "));
    EXPECT_EQ(env.render->createVertexShader(&program.mVertexShader, "vs.1.1\nfoo oPos, v0\n"), 1);
    EXPECT_TRUE(env.log.contains("unknown", "ERROR: Failed to create vertex shader: "));
    // A null source and a null program are each refused with 1, as is a shader name that cannot be
    // loaded.
    EXPECT_EQ(env.render->createPixelShader(&program, nullptr), 1);
    EXPECT_EQ(env.render->createPixelShader(nullptr, kDistortionShader), 1);
    EXPECT_EQ(env.render->loadPixelShader(&program, "blur_ps"), 1);
    EXPECT_TRUE(env.log.contains("ERROR. Failed to shader file blur_ps"));
    EXPECT_FALSE(program.mPixelShaderCreated);
}

TEST(ShaderPrograms, AnUnknownVertexFormatHasNoDeclaration)
{
    // The last argument is a vertex format for which createVertexShader() knows no declaration.
    // The source itself is valid, so the format alone causes the failure.
    test::RenderEnvironment env(1024, 768, 1024, 768, 0x35);
    env.render->init();
    test::ScopedFatalCapture fatal;
    VertexShader shader;
    // Unlike a source that does not assemble, this is a fatal error: it arrives here as an
    // exception, and FAIL() is reached only if the call returns.
    try {
        env.render->createVertexShader(&shader, kVertex);
        FAIL();
    } catch (const test::FatalError& e) {
        EXPECT_NE(e.report.find("Unknown vertex shader declaration!"), std::string::npos);
    }
}

TEST(ShaderPrograms, WithoutShaderSupportNothingIsAssembled)
{
    test::RenderEnvironment env;
    // The capabilities have to be changed before init(), which reports on them in the log. Pixel
    // shader 1.1 is below the 1.4 that is asked for, and 0 stands for no vertex shaders.
    gfx::recordingConfig().caps.pixelShaderVersion = gfx::pixelShaderVersion(1, 1);
    gfx::recordingConfig().caps.vertexShaderVersion = 0;
    env.render->init();
    EXPECT_TRUE(env.log.contains("WARNING! Pixel Shader 1.4 is not supported"));
    EXPECT_TRUE(env.log.contains("  Vertex Shader 1.1: NOT SUPPORTED"));
    EXPECT_EQ(env.render->createPixelShader(env.render->mDistortionProgram, kDistortionShader), 1);
    // Distortion geometry then lands in the scene, and the blit is plain.
    env.render->beginFrame();
    env.recording()->clearCalls();
    env.render->beginDistortion();
    env.render->endDistortion();
    // Without the program the pair does not even switch targets, so whatever is drawn between the
    // two calls goes where the scene goes.
    EXPECT_TRUE(env.recording()->calls().empty());
    env.render->renderFrame();
    EXPECT_TRUE(env.recording()->callsStartingWith("setPixelShader").empty());
}

TEST(Distortion, TheMapIsClearedOncePerFrameAndBlittedThroughTheProgram)
{
    test::RenderEnvironment env;
    env.render->init();
    // The pass runs only with a created pixel shader, as the test without shader support shows, so
    // it is made before the frame begins.
    ASSERT_EQ(env.render->createPixelShader(env.render->mDistortionProgram, kDistortionShader), 0);
    env.render->beginFrame();
    env.recording()->clearCalls();
    env.render->beginDistortion();
    env.render->endDistortion();
    // The second pair in the same frame adds to the map: a second clear here would wipe what the
    // first pair had drawn.
    env.render->beginDistortion();
    env.render->endDistortion();
    const auto clears = env.recording()->callsStartingWith("clear(");
    EXPECT_EQ(clears, std::vector<std::string>{"clear(Target, 0x007F7FFF, 1, 0) = Ok"});
    // Two pairs give four switches, one for each begin and each end. The map is as large as the
    // main target, so their texts are alike, and neither is bound with a depth surface.
    EXPECT_EQ(env.recording()->callsStartingWith("setRenderTarget"),
              (std::vector<std::string>{"setRenderTarget(color1024x768, null)", "setRenderTarget(color1024x768, null)",
                                        "setRenderTarget(color1024x768, null)", "setRenderTarget(color1024x768, null)"}));
    env.recording()->clearCalls();
    env.render->renderFrame();
    const auto calls = env.recording()->calls();
    // Gives the position of the first such call, or calls.size() when there is none. That value is
    // less than no other position, so a name on the left of EXPECT_LT must have been recorded.
    auto at = [&](const std::string& c) { return std::find(calls.begin(), calls.end(), c) - calls.begin(); };
    EXPECT_LT(at("setPixelShader(shader)"), at("setTexture(1, null)"));
    EXPECT_LT(at("setTexture(1, null)"), at("setPixelShader(0)"));
    EXPECT_LT(at("setPixelShader(0)"), at("endScene() = Ok"));
    // Post-processing owns the target: nothing of the pass happens.
    env.render->beginFrame();
    // Cleared after beginFrame(), so that it holds for the distortion calls and the blit of this
    // frame.
    env.render->mMainTargetActive = false;
    env.recording()->clearCalls();
    env.render->beginDistortion();
    env.render->renderFrame();
    EXPECT_TRUE(env.recording()->callsStartingWith("setPixelShader").empty());
}
