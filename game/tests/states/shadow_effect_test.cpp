/*
 * Drives a shade through covering and uncovering runs in fixed time steps and checks its alpha,
 * scale, position and end state after them. A run needs setup first, then a start call, then
 * updates. Alpha follows the run's progress linearly, while scale and position follow its cube.
 * The sprite is optional for running but needed wherever a test reads alpha.
 */
#include "game/states/shadow_effect.h"

#include "core/color.h"
#include "core_capture.h"
#include "render/sprite.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The alpha helper dereferences the sprite, so call it only after createSprite or a loadConfig
// that succeeded.
class ShadowEffectTest : public ::testing::Test
{
protected:
    // The alpha byte of the quad's first vertex.
    static int alpha(const ShadowEffect& shade) { return int(shade.getSprite()->getVertexColor(0).argb >> 24); }

    test::TestGame mGame;
};

TEST_F(ShadowEffectTest, RunsFadeLinearlyAndEaseCubically)
{
    struct Case
    {
        bool covering;
        std::vector<int> alphas;  // 255 x t, truncated
        std::vector<float> eased; // k = t^3, read through the scale 1 + (2 - 1) k
        bool finishedCovered;
    };
    // With steps of 0.25 over a duration of 1, covering starts at 255 x 0.25 = 63.75, cut to 63,
    // and uncovering at 255 x 0.75 = 191.25, cut to 191, with k = 0.75^3 = 0.421875.
    const Case cases[] = {
        {true, {63, 127, 191, 255, 255}, {0.015625f, 0.125f, 0.421875f, 1.0f, 1.0f}, true},
        {false, {191, 127, 63, 0, 0}, {0.421875f, 0.125f, 0.015625f, 0.0f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.covering ? "covering" : "uncovering");
        ShadowEffect shade;
        shade.setup({-1.0f, 0.0f}, {-1.0f, 0.0f}, 2.0f, 1.0f);
        shade.createSprite();
        c.covering ? shade.startCovering() : shade.startUncovering();
        for (std::size_t frame = 0; frame < c.alphas.size(); ++frame) {
            // Checked before the update: at frame 4 the elapsed time already equals the duration,
            // yet the run is still on.
            EXPECT_TRUE(shade.isRunning());
            shade.update(0.25f);
            EXPECT_EQ(alpha(shade), c.alphas[frame]) << "frame " << frame;
            EXPECT_NEAR(shade.getScale().x - 1.0f, c.eased[frame], 1e-6f) << "frame " << frame;
        }
        // The fifth update passed the duration and ended the run.
        EXPECT_FALSE(shade.isRunning());
        EXPECT_FALSE(shade.isCovering() || shade.isUncovering());
        EXPECT_EQ(shade.isFinishedCovered(), c.finishedCovered);
        shade.update(0.25f);
        EXPECT_EQ(alpha(shade), c.alphas.back()) << "an idle shade keeps its last look";
    }
}

TEST_F(ShadowEffectTest, PositionsComeFromScreenPointsAndTheConfiguration)
{
    // The test screen is 800 x 600: a point is moved to the centre (400, 300).
    ShadowEffect shade;
    shade.setup({-1.0f, 5.0f}, {100.0f, 100.0f}, 2.0f, 1.0f);
    EXPECT_EQ(shade.getStartPosition(), (VX::Vector2<float>{0.0f, 0.0f})) << "a negative x is the centre";
    // Half the way from the point to the centre: (400 - 100) / 2 = 150 and (300 - 100) / 2 = 100.
    EXPECT_EQ(shade.getEndPosition(), (VX::Vector2<float>{150.0f, 100.0f}));
    shade.startCovering();
    shade.update(0.5f);
    // Halfway in time gives k = 0.5^3 = 0.125 of the path from (0, 0).
    EXPECT_EQ(shade.getPosition(), (VX::Vector2<float>{150.0f * 0.125f, 100.0f * 0.125f}));
    EXPECT_EQ(shade.getSprite(), nullptr) << "runs advance without a sprite";

    ShadowEffect configured;
    configured.loadConfig("game_modes_shade_config_xml");
    EXPECT_FLOAT_EQ(configured.getDuration(), 0.2f);
    EXPECT_FLOAT_EQ(configured.getEndScale(), 2.0f);
    EXPECT_EQ(configured.getStartPosition(), (VX::Vector2<float>{10.0f, 20.0f}));
    EXPECT_EQ(configured.getEndPosition(), (VX::Vector2<float>{30.0f, 60.0f}));
    ASSERT_NE(configured.getSprite(), nullptr);
    EXPECT_EQ(configured.getSprite()->getSize(), (VX::Vector2<float>{800.0f, 600.0f}));
    EXPECT_EQ(alpha(configured), 0) << "a new shade is clear";

    // The capture has to exist before loadConfig logs its warning.
    VX::test::ScopedLogCapture log;
    ShadowEffect missing;
    missing.loadConfig("no_such_shade_xml");
    EXPECT_TRUE(log.contains("ShadowEffect::loadConfig Can't open file no_such_shade_xml", "WARNING"));
    EXPECT_EQ(missing.getSprite(), nullptr);
}

TEST_F(ShadowEffectTest, OverlappingRunsCountAsUncoveringAndZeroDurationEndsAtOnce)
{
    ShadowEffect shade;
    shade.setup({-1.0f, 0.0f}, {-1.0f, 0.0f}, 1.0f, 1.0f);
    shade.createSprite();
    shade.startUncovering();
    shade.update(0.25f);
    // Starting again restarts the clock: a clock running on to 0.5 would give 127, and covering
    // would give 63.
    shade.startCovering();
    shade.update(0.25f);
    EXPECT_EQ(alpha(shade), 191) << "t = 1 - 0.25";
    for (int frame = 0; frame < 4; ++frame)
        shade.update(0.25f);
    EXPECT_FALSE(shade.isFinishedCovered());

    // The earlier run has ended, so this start counts as covering alone; the sprite made above is
    // still in use.
    shade.setup({-1.0f, 0.0f}, {-1.0f, 0.0f}, 1.0f, 0.0f);
    shade.startCovering();
    shade.update(0.016f);
    EXPECT_FALSE(shade.isRunning());
    EXPECT_EQ(alpha(shade), 255) << "a zero-length covering run ends black";
    EXPECT_TRUE(shade.isFinishedCovered());
}

} // namespace
