// The book's turning page: the turn's timing and its one callback, every vertex ending mirrored
// across the spine whatever the frame times, the delay of a vertex at the pivot, the fade, a turn
// restarted mid-way, and a page drawn mid-turn with each face culled by its winding.
#include "game/game_modes/quest/animated_page_mesh.h"

#include "../../../engine/tests/render/reference_image.h"
#include "../../../engine/tests/support/fatal_reports.h"
#include "../support/mesh_stage.h"
#include "core/function.h"
#include "render/render_target.h"

#include <cmath>
#include <vector>

namespace {

using V2 = VX::Vector2<float>;

class PageMeshes : public test::MeshStage
{
protected:
    static constexpr float kW = 56.0f, kH = 80.0f;
    void SetUp() override { startHeadless(); }

    // A page at the spine x = 64 of a 128 x 96 screen.
    std::unique_ptr<AnimatedPageMesh> makePage()
    {
        auto page = std::make_unique<AnimatedPageMesh>(V2(64.0f, 8.0f), V2(kW, kH));
        page->create();
        return page;
    }
    // Runs the turn to its end with the frame times of `frames`, repeated.
    static void finish(AnimatedPageMesh& page, const std::vector<float>& frames)
    {
        for (size_t i = 0; page.turning && i < 100000; ++i)
            page.update(frames[i % frames.size()]);
        ASSERT_FALSE(page.turning);
    }
    static float depth(VX::RenderData& data, uint32_t vertex) { return VX::vertexPosition(data, vertex)[2]; }
};

struct Counter
{
    int calls = 0;
    void count() { ++calls; }
};

TEST_F(PageMeshes, TheTurnCallsBackOnceAtOneAndAHalfSecondsAndStopsAtOnePointSix)
{
    auto page = makePage();
    Counter counter;
    page->setFinishedCallback(new VX::Function<Counter>(&counter, &Counter::count));
    page->start(false);
    EXPECT_FLOAT_EQ(page->duration, 1.0f);
    EXPECT_FLOAT_EQ(page->spread, 0.5f);
    // Frames of 1/16 s: their sums are exact, so the turn passes 1.5 s on a frame's start.
    float elapsed = 0.0f;
    while (page->turning) {
        const int before = counter.calls;
        const float at = page->time;
        page->update(0.0625f);
        if (counter.calls != before) {
            EXPECT_EQ(at, 1.5f) << "called once the turn has run 1.5 s";
        }
        elapsed += 0.0625f;
        ASSERT_LT(elapsed, 3.0f);
    }
    EXPECT_EQ(counter.calls, 1);
    EXPECT_NEAR(page->time, 1.6f, 1e-4f);
    page->update(0.05f);
    EXPECT_EQ(counter.calls, 1);
}

TEST_F(PageMeshes, EveryVertexEndsMirroredAcrossTheSpineWhateverTheFrameTimes)
{
    const std::vector<std::vector<float>> frameTimes = {{0.05f}, {1.0f / 60.0f}, {0.09f}, {0.013f, 0.07f, 0.031f}};
    for (const bool backward : {false, true}) {
        for (const auto& frames : frameTimes) {
            SCOPED_TRACE(testing::Message() << (backward ? "backward" : "forward") << ", first frame " << frames[0]);
            auto page = makePage();
            page->start(backward);
            VX::RenderData& front = *page->frontPart;
            const float spine = position(front, 0).x;
            EXPECT_FLOAT_EQ(spine, 64.0f);
            std::vector<V2> built;
            for (uint32_t v = 0; v < front.getVertexCount(); ++v)
                built.push_back(position(front, v));
            // Forward pages lie right of the spine, backward ones left of it.
            EXPECT_FLOAT_EQ(built[(16 * 16 - 1) * 4 + 2].x, backward ? 64.0f - kW : 64.0f + kW);
            finish(*page, frames);
            for (uint32_t v = 0; v < front.getVertexCount(); ++v) {
                ASSERT_NEAR(position(front, v).x, 2.0f * spine - built[v].x, 1e-3f) << v;
                ASSERT_NEAR(position(front, v).y, built[v].y, 1e-6f) << v;
                ASSERT_NEAR(depth(front, v), 1.0f, 1e-4f) << v;
            }
        }
    }
}

TEST_F(PageMeshes, AVertexAtThePivotWaitsOneFrameThenTurnsByWholeFrames)
{
    auto page = makePage();
    page->start(false);
    VX::RenderData& front = *page->frontPart;
    // The outer bottom corner (last quad, corner (1, 1)) is the forward pivot: delay 0.
    const uint32_t pivot = (16 * 16 - 1) * 4 + 2;
    const V2 start = position(front, pivot);
    page->update(0.1f);
    EXPECT_EQ(position(front, pivot), start) << "its window starts now: a step of 0";
    page->update(0.1f);
    // 18 degrees about the spine in the plane of x and depth (depth scaled by the page's larger side).
    const float angle = 18.0f * VX::kDegToRad;
    EXPECT_NEAR(position(front, pivot).x, 64.0f + kW * std::cos(angle), 1e-3f);
    EXPECT_NEAR((depth(front, pivot) - 1.0f) * kH, kW * std::sin(angle), 1e-3f);
    // The spine's own vertices never move.
    EXPECT_EQ(position(front, 0), V2(64.0f, 8.0f));
}

TEST_F(PageMeshes, ThePageIsShadedByItsFacingAndFadesWithItsShadow)
{
    auto page = makePage();
    page->start(false);
    VX::RenderData& front = *page->frontPart;
    VX::RenderData& shadow = *page->shadowPart;
    EXPECT_EQ(page->shadeScale.r(), 63);
    EXPECT_EQ(page->shadeBase.r(), 191);
    const uint32_t pivot = (16 * 16 - 1) * 4 + 2;
    page->update(0.25f);
    page->update(0.25f);
    // Turned 45 degrees toward the light: lit = normal.x - normal.z = sin 45 + cos 45, clamped to 1.
    EXPECT_EQ(colour(front, pivot).r(), uint8_t((63.0f / 255.0f + 191.0f / 255.0f) * 255.0f));
    EXPECT_EQ(colour(front, pivot).a(), 255);
    // The shadow lies on the page plane, pushed along the light by the vertex's height.
    const float height = (depth(front, pivot) - 1.0f) * kH;
    EXPECT_NEAR(position(shadow, pivot).x, position(front, pivot).x + height, 1e-3f);
    EXPECT_FLOAT_EQ(depth(shadow, pivot), 2.0f);

    finish(*page, {0.05f});
    EXPECT_EQ(colour(front, pivot).a(), 0);
    EXPECT_EQ(colour(shadow, pivot).a(), 0);
}

TEST_F(PageMeshes, ATurnStartedDuringAnotherBeginsAfreshAndASecondCreateIsFatal)
{
    auto page = makePage();
    page->start(false);
    for (int i = 0; i < 16; ++i)
        page->update(0.05f);
    page->start(true);
    EXPECT_FLOAT_EQ(page->time, 0.0f);
    EXPECT_TRUE(page->turning);
    for (uint32_t v = 0; v < page->frontPart->getVertexCount(); ++v) {
        ASSERT_LE(position(*page->frontPart, v).x, 64.0f) << v;
        ASSERT_FLOAT_EQ(depth(*page->frontPart, v), 1.0f) << v;
    }
    VX::test::expectFatalReports({{"create twice", [&] { page->create(); }, "", "animated_page_mesh", 143}});
}

class PageMeshPixels : public test::MeshStage
{
protected:
    void SetUp() override { startWindowed(); }
};

TEST_F(PageMeshPixels, MidTurnTheFrontShowsAndTheBackIsCulled)
{
    AnimatedPageMesh page(V2(64.0f, 8.0f), V2(56.0f, 80.0f));
    page.create();
    // The two faces' pictures, drawn as the book does during a frame: a warm front and a cool back.
    frame([&] {
        page.clearColour = VX::Color(0.9f, 0.3f, 0.2f, 1.0f);
        page.beginTarget(0);
        page.endTarget();
        page.clearColour = VX::Color(0.2f, 0.4f, 0.9f, 1.0f);
        page.beginTarget(1);
        page.endTarget();
    });
    page.start(false);
    for (int i = 0; i < 7; ++i)
        page.update(0.05f);
    const auto draw = [&] {
        AnimatedPageMesh::drawPart(page.shadowPart.get(), AnimatedPageMesh::kCullCounterClockwise);
        AnimatedPageMesh::drawPart(page.frontPart.get(), AnimatedPageMesh::kCullCounterClockwise);
        AnimatedPageMesh::drawPart(page.backPart.get(), AnimatedPageMesh::kCullClockwise);
    };
    const std::vector<uint32_t> pixels = frame(draw);
    EXPECT_TRUE(VX::test::matchesReference("page_mid_turn", pixels, kW, kH, 3));
    // Early in the turn the front faces the viewer: warm right of the spine, nothing cool.
    const auto count = [&](const std::vector<uint32_t>& px, bool warm, int fromX, int toX) {
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = fromX; x < toX; ++x) {
                const VX::Color c(at(px, x, y));
                n += warm ? c.r() > c.b() + 40 : c.b() > c.r() + 40;
            }
        return n;
    };
    EXPECT_GT(count(pixels, true, 64, kW), 500);
    EXPECT_EQ(count(pixels, false, 0, kW), 0);
    // Past the half turn the back faces the viewer, left of the spine, and the front is culled.
    for (int i = 0; i < 17; ++i)
        page.update(0.05f);
    const std::vector<uint32_t> late = frame(draw);
    EXPECT_GT(count(late, false, 0, 64), 500);
    EXPECT_EQ(count(late, true, 0, kW), 0);
    page.release();
}

} // namespace
