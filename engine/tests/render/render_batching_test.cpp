// Batching against the recording device: when render data join a batch, when they flush, and which
// state changes reach the device.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "render/drawn_quads.h"
#include "render_fixture.h"

using namespace VX;

namespace {

// The tests share an open frame: SetUp starts it and TearDown's renderFrame ends it, so a test
// that changes frames midway must call beginFrame again before it returns. Render data gather in a
// batch inside the render system and show up in the recording when something flushes, so a test
// reads draws() before flush to prove that nothing was sent yet, and after it to see the batch.
struct Batching : ::testing::Test {
    void SetUp() override
    {
        env.render->init();
        env.render->beginFrame();
        texA = env.textures->createRenderTexture(0, 16, 16);
        texB = env.textures->createRenderTexture(0, 16, 16);
        // Starting the render system, opening the frame and making the textures also talk to the
        // device; clearing here leaves the recording to the test's own calls.
        device()->clearCalls();
    }
    void TearDown() override { env.render->renderFrame(); }
    gfx::RecordingDevice* device() { return env.recording(); }
    // The prefix catches drawIndexedPrimitive as well as drawPrimitive, and the strings carry
    // arguments and result, so one comparison covers count, order, sizes and success.
    std::vector<std::string> draws() { return device()->callsStartingWith("draw"); }
    // Keeps one representative call per kind of state: a blend or address change can send several
    // calls, and counting them all would hide how many changes were made.
    std::vector<std::string> stateCalls()
    {
        std::vector<std::string> out;
        for (const auto& c : device()->calls())
            if (c.rfind("setTexture(", 0) == 0 || c.rfind("setRenderState(DestBlend", 0) == 0 ||
                c.rfind("setTextureStageState(0, AddressU", 0) == 0)
                out.push_back(c);
        return out;
    }
    // As a member it is built anew for each test, and gtest destroys it after TearDown, so the
    // frame is closed before the render system goes.
    test::RenderEnvironment env;
    Texture* texA = nullptr;
    Texture* texB = nullptr;
};

// Two quads, then three, are drawn with one difference at a time between them. Joined they give 5
// quads: 20 vertices and 10 triangles in one call. Kept apart they give 8 vertices with 4
// triangles, then 12 with 6.
TEST_F(Batching, JoinOrFlushTable)
{
    struct Case {
        const char* what;
        int blend, address, kind;
        bool otherTexture, emptyList;
        bool joins;
    } cases[] = {
        {"same texture and state", 0, 0, 0, false, false, true},
        {"other blend mode", 1, 0, 0, false, false, false},
        {"other address mode", 0, 2, 0, false, false, false},
        {"other texture", 0, 0, 0, true, false, false},
        {"no texture list", 0, 0, 0, false, true, false},
    };
    for (const Case& c : cases) {
        RenderData first = test::makeQuads(2, 0xFFFFFFFF, texA);
        // The last argument leaves mTextures empty in the fifth row, which is not the same as a
        // list that holds a null entry.
        RenderData second = test::makeQuads(3, 0xFFFFFFFF, c.otherTexture ? texB : texA, !c.emptyList);
        second.mBlendMode = c.blend;
        second.mAddressMode = c.address;
        device()->clearCalls();
        env.render->drawRenderData(&first);
        env.render->drawRenderData(&second);
        // The last batch stays pending until something flushes it; without this the joined row
        // would record no draw at all.
        env.render->flush();
        if (c.joins)
            EXPECT_EQ(draws(), std::vector<std::string>{"drawIndexedPrimitive(TriangleList, 0, 20, 0, 10) = Ok"}) << c.what;
        else
            EXPECT_EQ(draws(), (std::vector<std::string>{"drawIndexedPrimitive(TriangleList, 0, 8, 0, 4) = Ok",
                                                         "drawIndexedPrimitive(TriangleList, 0, 12, 0, 6) = Ok"}))
                << c.what;
    }
    // mDrawCalls runs on through the rows, as clearing the device's recording does not touch it: 1
    // call for the joined row and 2 for each of the other four make 9.
    EXPECT_EQ(env.render->mDrawCalls, 9u);
}

// A fading scope scales the alpha of everything drawn under it (scopes multiply, none is left after
// them, the caller's data is not touched), and the list of drawn quads sees each quad still
// visible where it lands, with its alpha.
TEST_F(Batching, AnAlphaScopeFadesWhatIsDrawnAndTheListSeesItWhereItLands)
{
    RenderData two = test::makeQuads(2, 0xC8FFFFFF, texA); // alpha 200
    struct Case {
        std::vector<float> factors;
        int alpha; // seen on both quads; 0: none seen
    };
    // All rows draw the same data, so a scale written into its vertices would carry over: after
    // the 0.5 row the third would start from 100 and show 25 instead of 50.
    for (const Case& c : {Case{{}, 200}, Case{{0.5f}, 100}, Case{{0.5f, 0.5f}, 50}, Case{{0.5f, 0.0f}, 0}}) {
        SCOPED_TRACE(testing::Message() << c.factors.size() << " scopes, alpha " << c.alpha);
        // A new list per row, so quads of earlier rows do not add up; it is made before the scopes
        // and is still there to be read after they end.
        DrawnQuads seen;
        {
            // The number of scopes varies by row, so they live on the heap. A vector does not
            // promise the order in which it destroys its elements, hence the explicit pops from
            // the back.
            std::vector<std::unique_ptr<AlphaScale>> scopes;
            for (float factor : c.factors) scopes.push_back(std::make_unique<AlphaScale>(factor));
            env.render->drawRenderData(&two);
            while (!scopes.empty()) scopes.pop_back(); // innermost first, as scopes end
        }
        EXPECT_EQ(AlphaScale::current(), 1.0f);
        // 0.5 x 0 leaves alpha 0 and no quad is listed, so the row must stop before the code below
        // indexes the second one.
        if (c.alpha == 0) {
            EXPECT_TRUE(seen.quads().empty());
            continue;
        }
        ASSERT_EQ(seen.quads().size(), 2u);
        // The second quad is the telling one: it starts at x = 4, whereas the first sits at the
        // origin and would look right even if positions were lost.
        const DrawnQuad& second = seen.quads()[1];
        EXPECT_EQ(second.left, 4.0f);
        EXPECT_EQ(second.top, 0.0f);
        EXPECT_EQ(second.right, 8.0f);
        EXPECT_EQ(second.bottom, 4.0f);
        // The list holds alpha as a fraction; times 255 it may miss the whole number by rounding,
        // which 0.6 of a step allows for.
        for (const DrawnQuad& quad : seen.quads()) EXPECT_NEAR(quad.alpha * 255.0f, float(c.alpha), 0.6f);
    }
    const auto* vertices = reinterpret_cast<const test::EngineVertex*>(two.mVertexArray->bytes.data());
    EXPECT_EQ(vertices[0].color, 0xC8FFFFFFu) << "the caller's vertices keep their alpha";
    // This list is alive during the draw too, but inner was made later and takes the quads.
    DrawnQuads outside;
    {
        DrawnQuads inner;
        env.render->drawRenderData(&two);
        EXPECT_EQ(inner.quads().size(), 2u);
    }
    EXPECT_TRUE(outside.quads().empty()) << "the innermost list alone sees what is drawn";
}

TEST_F(Batching, FourThousandVerticesFitOneBatchAndMoreFlushFirst)
{
    // 999 quads are 3996 vertices, one quad short of the 4000 that a batch holds.
    RenderData big = test::makeQuads(999, 0xFFFFFFFF, texA);
    RenderData one = test::makeQuads(1, 0xFFFFFFFF, texA);
    env.render->drawRenderData(&big);
    env.render->drawRenderData(&one); // 4000 vertices: still one batch
    // Reaching exactly 4000 does not send the batch; it waits for the next data or a flush.
    EXPECT_TRUE(draws().empty());
    env.render->drawRenderData(&one); // 4004 would not fit
    // The full batch goes out before the new quad is added, so the call shows 4000 vertices and
    // the quad opens the next batch.
    EXPECT_EQ(draws(), std::vector<std::string>{"drawIndexedPrimitive(TriangleList, 0, 4000, 0, 2000) = Ok"});
    env.render->flush();
    EXPECT_EQ(draws().back(), "drawIndexedPrimitive(TriangleList, 0, 4, 0, 2) = Ok");
    // 1998 triangles from the big data and 2 from each single quad.
    EXPECT_EQ(env.render->mTriangles, 2002u);
}

TEST_F(Batching, DataLargerThanTheBufferIsDrawnInWholeQuadBatches)
{
    // 2500 quads are 10000 vertices, split as 4000, 4000 and 2000, with half as many triangles
    // each time.
    RenderData huge = test::makeQuads(2500, 0xFFFFFFFF, texA);
    env.render->drawRenderData(&huge);
    env.render->flush();
    EXPECT_EQ(draws(), (std::vector<std::string>{"drawIndexedPrimitive(TriangleList, 0, 4000, 0, 2000) = Ok",
                                                 "drawIndexedPrimitive(TriangleList, 0, 4000, 0, 2000) = Ok",
                                                 "drawIndexedPrimitive(TriangleList, 0, 2000, 0, 1000) = Ok"}));
    // The last batch holds the last quads of the data, unshifted.
    const auto& last = device()->draws().back();
    const auto* v = reinterpret_cast<const test::EngineVertex*>(last.bytes.data());
    // Skips the 8000 vertices of the two full batches. Vertex 8000 opens quad 2000, which
    // makeQuads puts in column 16 at x = 64; the batch's vertex 1999 is source vertex 9999, with y
    // = 316.
    const auto* src = reinterpret_cast<const test::EngineVertex*>(huge.mVertexArray->bytes.data()) + 8000;
    EXPECT_EQ(v[0].x, src[0].x);
    EXPECT_EQ(v[1999].y, src[1999].y);
}

TEST_F(Batching, PartialQuadsAreCutAndReported)
{
    RenderData odd = test::makeQuads(2, 0xFFFFFFFF, texA);
    // Lowers the count alone, the bytes still hold 8 vertices. Seven make one whole quad, so 4 are
    // drawn and the other 3 dropped.
    odd.mVertexArray->count = 7;
    env.render->drawRenderData(&odd);
    env.render->flush();
    EXPECT_EQ(draws(), std::vector<std::string>{"drawIndexedPrimitive(TriangleList, 0, 4, 0, 2) = Ok"});
    EXPECT_TRUE(env.log.contains("not made of whole quads", "WARNING:"));
}

TEST_F(Batching, SkippedDataCostsNoFlush)
{
    RenderData drawn = test::makeQuads(1, 0xFFFFFFFF, texA);
    // Has another texture on purpose: were it compared with the batch before being skipped for its
    // zero alpha, it would force a flush.
    RenderData transparent = test::makeQuads(1, 0x00FFFFFF, texB);
    Texture* loading = env.textures->createEmptyTexture(8, 8, 1); // not uploaded yet
    RenderData waiting = test::makeQuads(1, 0xFFFFFFFF, texA);
    // The first entry is the ready texA, so this shows that one unready texture anywhere in the
    // list holds the data back. The list gives back a reference per entry when the data dies,
    // which the addRef pays for.
    waiting.mTextures.push_back(loading);
    loading->addRef();
    RenderData empty;
    env.render->mStatisticsEnabled = true;
    env.render->drawRenderData(&drawn);
    env.render->drawRenderData(&transparent);
    env.render->drawRenderData(&waiting);
    env.render->drawRenderData(&empty);
    env.render->drawRenderData(nullptr);
    EXPECT_TRUE(draws().empty());
    env.render->drawRenderData(&drawn);
    env.render->flush();
    // The second draw of the same data joined the quad that was pending all along: 2 quads in a
    // single call, despite the four skipped draws between them.
    EXPECT_EQ(draws(), std::vector<std::string>{"drawIndexedPrimitive(TriangleList, 0, 8, 0, 4) = Ok"});
    // The area counts before the skips: three quads of 4 x 4 plus the second draw.
    EXPECT_FLOAT_EQ(env.render->mDrawnArea, 4 * 16.0f);
    env.render->mStatisticsEnabled = false;
    // Once uploaded, the waiting data is drawn.
    env.render->renderFrame();
    env.render->beginFrame();
    ASSERT_TRUE(loading->isReady());
    device()->clearCalls();
    env.render->drawRenderData(&waiting);
    env.render->flush();
    EXPECT_EQ(draws().size(), 1u);
}

TEST_F(Batching, UntexturedDataAlwaysStartsABatchWithoutTexture)
{
    // Passing false leaves the texture list empty. Both draws are equal in everything, yet each
    // makes its own batch and binds null again.
    RenderData plain = test::makeQuads(1, 0xFF00FF00, nullptr, false);
    env.render->drawRenderData(&plain);
    env.render->drawRenderData(&plain);
    env.render->flush();
    EXPECT_EQ(draws().size(), 2u);
    EXPECT_EQ(device()->callsStartingWith("setTexture(0"), (std::vector<std::string>{"setTexture(0, null)", "setTexture(0, null)"}));
}

TEST_F(Batching, FirstDrawOfAFrameSendsEveryState)
{
    // The previous frame leaves the device with any texture, blend and address mode.
    RenderData color = test::makeQuads(1, 0xFFFFFFFF, texA);
    color.mBlendMode = RenderData::BlendColor;
    // SetUp has just begun the frame, so all three states go out, address mode 0 included although
    // the data never changed it.
    env.render->drawRenderData(&color);
    env.render->flush();
    EXPECT_EQ(stateCalls(), (std::vector<std::string>{"setTexture(0, tex16x16)", "setRenderState(DestBlend, 4)",
                                                      "setTextureStageState(0, AddressU, 1)"}));
    device()->clearCalls();
    env.render->drawRenderData(&color); // nothing changed: nothing sent
    env.render->flush();
    EXPECT_TRUE(stateCalls().empty());
    // Debug line geometry: its null texture entry is bound (not the stale one), blend kept.
    device()->clearCalls();
    // The line reaches the device without a call to flush, and its one state call shows that blend
    // and address mode still count as set.
    env.render->drawColoredLine({0, 0}, {5, 5}, Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(stateCalls(), std::vector<std::string>{"setTexture(0, null)"});
    EXPECT_EQ(draws(), std::vector<std::string>{"drawPrimitive(LineList, 0, 1) = Ok"});
    env.render->renderFrame();
    env.render->beginFrame();
    device()->clearCalls();
    env.render->drawRenderData(&color);
    env.render->flush();
    // The line left a null texture, so that one had to be sent anyway; it is the blend and address
    // calls, unchanged since the last frame, that prove beginFrame forgets what was sent.
    EXPECT_EQ(stateCalls().size(), 3u);
}

// Mode 3 lies past the known modes: the blend setter then sends nothing, while the address setter
// falls back to the value of mode 0.
TEST_F(Batching, BlendAndAddressModesMapToTheDevice)
{
    struct Case {
        int mode;
        const char* blend;
        const char* address;
    } cases[] = {
        {0, "setRenderState(DestBlend, 6)", "setTextureStageState(0, AddressU, 1)"},
        {1, "setRenderState(DestBlend, 4)", "setTextureStageState(0, AddressU, 2)"},
        {2, "setRenderState(DestBlend, 2)", "setTextureStageState(0, AddressU, 3)"},
        {3, nullptr, "setTextureStageState(0, AddressU, 1)"},
    };
    for (const Case& c : cases) {
        device()->clearCalls();
        env.render->setBlendMode(c.mode);
        env.render->setTextureAddressMode(0, c.mode);
        const auto calls = device()->calls();
        if (c.blend) {
            EXPECT_EQ(calls.front(), c.blend);
        }
        // A blend change is one call and an address change three, starting with AddressU. With no
        // blend call the address call moves up to index 0.
        EXPECT_EQ(calls.size(), c.blend ? 4u : 3u) << c.mode;
        EXPECT_EQ(calls[c.blend ? 1 : 0], c.address);
    }
}

// Quads whose four corners are clear leave nothing behind while the fixed stage takes its alpha from
// the diffuse colour and the alpha test rejects 0: they are left out of the batch, the rest keep
// their order. A state under which a clear corner can still show keeps every quad.
TEST_F(Batching, QuadsWithEveryCornerClearAreLeftOutWhileTheAlphaTestRejectsThem)
{
    // Quads 1 and 3 are clear; quad 2 has one visible corner.
    RenderData data = test::makeQuads(5, 0xFFFFFFFF, texA);
    auto* v = reinterpret_cast<test::EngineVertex*>(data.mVertexArray->bytes.data());
    for (int k = 4; k < 16; ++k)
        v[k].color = 0x00FFFFFF;
    // Vertex 10, corner 2 of quad 2, gets alpha 1, the smallest that is not clear; one such corner
    // must keep the whole quad.
    v[2 * 4 + 2].color = 0x01FFFFFF;
    for (int k = 12; k < 16; ++k)
        v[k].color = 0x00FFFFFF;

    struct Case {
        const char* what;
        gfx::RenderState state;
        uint32_t value;
        bool textureStage; // value for stage 0's AlphaOp instead of a render state
        uint32_t kept;     // quads drawn
    } cases[] = {
        {"the default state", gfx::RenderState::AlphaTestEnable, 1, false, 3},
        {"no alpha test", gfx::RenderState::AlphaTestEnable, 0, false, 5},
        {"a test that passes 0", gfx::RenderState::AlphaFunc, gfx::Cmp::Always, false, 5},
        {"alpha from the texture alone", {}, gfx::TexOp::SelectArg1, true, 5},
    };
    for (const Case& c : cases) {
        gfx::Device* d = env.render->getDevice();
        uint32_t before = 0;
        if (c.textureStage) {
            // The old value is read back from the device instead of being assumed, and restored
            // right after the flush, ahead of the assertions, so each row starts from the default
            // state.
            d->getTextureStageState(0, gfx::StageState::AlphaOp, &before);
            d->setTextureStageState(0, gfx::StageState::AlphaOp, c.value);
        } else {
            d->getRenderState(c.state, &before);
            d->setRenderState(c.state, c.value);
        }
        // The recording is not cleared between rows, so the row's draw is found by comparing
        // counts.
        const size_t drawsBefore = device()->draws().size();
        env.render->drawRenderData(&data);
        env.render->flush();
        if (c.textureStage)
            d->setTextureStageState(0, gfx::StageState::AlphaOp, before);
        else
            d->setRenderState(c.state, before);
        ASSERT_EQ(device()->draws().size(), drawsBefore + 1) << "one draw, " << c.what;
        const auto& drawn = device()->draws().back();
        // A vertex is 24 bytes: 3 kept quads give 288 bytes, all 5 give 480.
        EXPECT_EQ(drawn.bytes.size(), c.kept * 4 * sizeof(test::EngineVertex)) << c.what;
        // The size is tested again because EXPECT_EQ does not stop the test, and the reads below
        // would run past a shorter buffer.
        if (c.kept != 3 || drawn.bytes.size() != 3 * 4 * sizeof(test::EngineVertex))
            continue;
        const auto* out = reinterpret_cast<const test::EngineVertex*>(drawn.bytes.data());
        EXPECT_EQ(out[0].x, v[0].x) << c.what;
        // Quads 0, 2 and 4 close up in order, so source vertices 8 and 16 land at 4 and 8.
        EXPECT_EQ(out[4].x, v[8].x) << "the partly clear quad stays, " << c.what;
        EXPECT_EQ(out[4 + 2].color, 0x01FFFFFFu) << c.what;
        EXPECT_EQ(out[8].x, v[16].x) << c.what;
    }
}

TEST_F(Batching, DrawsOneRectangleOnlyForASingleAxisAlignedQuadAndDrawsNothing)
{
    // One quad of four units, changed before it is drawn.
    const auto drawOne = [&](const std::function<void(RenderData&, test::EngineVertex*)>& change) {
        // The quad spans 0 to 4 both ways, which is the rectangle expected below. The change runs
        // before the draw, so a change that itself draws the data yields two draws, as one row
        // uses.
        RenderData d = test::makeQuads(1);
        change(d, reinterpret_cast<test::EngineVertex*>(d.mVertexArray->bytes.data()));
        env.render->drawRenderData(&d);
    };
    struct Case {
        const char* what;
        std::function<void()> drawing;
        // True needs exactly one quad with upright edges and all four corners visible; alpha 1 is
        // enough, alpha 0 is not. Moving corner 0 to x = 1 while corner 3 stays at 0 tilts the
        // left edge.
        bool rectangle;
    } cases[] = {
        {"one quad", [&] { drawOne([](RenderData&, test::EngineVertex*) {}); }, true},
        {"one faint quad", [&] { drawOne([](RenderData&, test::EngineVertex* v) { v[1].color = 0x01FFFFFF; }); }, true},
        {"nothing", [] {}, false},
        {"two quads in one data", [&] { RenderData d = test::makeQuads(2); env.render->drawRenderData(&d); }, false},
        {"two data of a quad each", [&] { drawOne([&](RenderData& d, test::EngineVertex*) { env.render->drawRenderData(&d); }); },
         false},
        {"a clear corner", [&] { drawOne([](RenderData&, test::EngineVertex* v) { v[2].color = 0x00FFFFFF; }); }, false},
        {"a turned quad", [&] { drawOne([](RenderData&, test::EngineVertex* v) { v[0].x = 1; }); }, false},
        {"lines", [&] { drawOne([](RenderData& d, test::EngineVertex*) { d.mPrimitiveKind = RenderData::Lines; }); }, false},
    };
    for (const Case& c : cases) {
        // Starts at values no quad here has, so a rectangle that was not filled in cannot pass for
        // the expected 0 and 4.
        ClipRect rect{-1, -1, -1, -1};
        EXPECT_EQ(env.render->drawsOneRectangle(c.drawing, rect), c.rectangle) << c.what;
        // A quad left behind in the batch by the trial run would reach the device here. The
        // recording is not cleared in this loop, so the check covers all rows so far.
        env.render->flush();
        EXPECT_TRUE(draws().empty()) << "nothing drawn, " << c.what;
        if (!c.rectangle) continue;
        EXPECT_EQ(rect.left, 0.0f) << c.what;
        EXPECT_EQ(rect.top, 0.0f) << c.what;
        EXPECT_EQ(rect.right, 4.0f) << c.what;
        EXPECT_EQ(rect.bottom, 4.0f) << c.what;
    }
}

} // namespace
