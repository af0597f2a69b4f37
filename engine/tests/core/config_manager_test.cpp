/*
 * Checks how config.lua becomes platform settings and how a virtual screen is fitted into a
 * window. The fixture writes a script into a temporary data root, starts the file system and loads
 * a ConfigManager from it. The fit tests compare size, offset and scale, then map window pixels
 * back to virtual ones, which depends on the platform selected at that moment.
 */
#include "core/config_manager.h"

#include "data_fixture.h"
#include "test_hosts.h"

#include <gtest/gtest.h>

namespace {

using VX::Vector2;

class ConfigTest : public ::testing::Test
{
protected:
    // The script must be written and the file system started before the configuration is loaded.
    void load(const std::string& script)
    {
        env.root.write("config.lua", script);
        env.start();
        config = std::make_unique<VX::ConfigManager>();
        config->load();
    }

    VX::test::DataEnvironment env;
    // Declared after env, so it is destroyed first, while the file system and the data root still
    // exist.
    std::unique_ptr<VX::ConfigManager> config;
};

TEST_F(ConfigTest, PlatformsWithTheirDefaults)
{
    // Covers loose value types: the number 5 becomes "5", the empty table is skipped, 1024.9 is
    // cut to 1024 and the text "768" is read as a number.
    load(R"(config = {
        platforms = {
            { name = "pc", directories = {"common", 5, {}, "en"}, resolution = {1024.9, "768"} },
            { name = "tablet", directories = {}, resolution = {768, 1024}, fullscreenFitType = 1,
              fullscreenMinimalAspect = 1.5 },
        },
        currentPlatform = "pc" })");
    ASSERT_EQ(config->mPlatforms.size(), 2u);
    const VX::PlatformConfig& pc = *config->mPlatforms[0];
    EXPECT_EQ(pc.directories, (std::vector<std::string>{"common", "5", "en"}));
    EXPECT_EQ(pc.width, 1024);
    EXPECT_EQ(pc.height, 768);
    EXPECT_EQ(pc.fullscreenFitType, 0u);
    EXPECT_FLOAT_EQ(pc.fullscreenMinimalAspect, 1.33f);
    EXPECT_EQ(config->mPlatforms[1]->fullscreenFitType, 1u);
    EXPECT_FLOAT_EQ(config->mPlatforms[1]->fullscreenMinimalAspect, 1.5f);
    // Compares addresses: the current platform is the entry held in mPlatforms, not a copy of it.
    EXPECT_EQ(config->mCurrentPlatform, &pc);
    EXPECT_EQ(config->mCurrentLanguage, "en");
    EXPECT_EQ(config->mVertexFormat, 0x15u);
    ASSERT_NE(config->getCurrentPlatformDirectories(), nullptr);
    EXPECT_TRUE(env.log.contains("Current platform: pc"));
    EXPECT_TRUE(env.log.contains("Current language: en"));
}

struct FitCase
{
    const char* what;
    Vector2<float> virtualSize;
    Vector2<float> window;
    int fitType;
    float minimalAspect;
    Vector2<float> size;
    Vector2<float> offset;
    float scale;
};

TEST(ScreenFit, LetterboxAndMinimalAspect)
{
    // Letterboxing takes the smaller ratio: min(1920 / 1024, 1080 / 768) = 1.40625 gives a width
    // of 1440 and an offset of (1920 - 1440) / 2 = 240. With fit type 1, a window of aspect 1.25,
    // below 1.33, expects the letterbox scale times 1.33: 1.25 * 1.33 = 1.6625. The picture then
    // exceeds the window, hence the negative offsets.
    const FitCase cases[] = {
        {"letterbox wide", {1024, 768}, {1920, 1080}, 0, 1.33f, {1440, 1080}, {240, 0}, 1.40625f},
        {"letterbox tall", {1024, 768}, {1280, 1024}, 0, 1.33f, {1280, 960}, {0, 32}, 1.25f},
        {"minimal aspect above m", {1024, 768}, {1920, 1080}, 1, 1.33f, {1440, 1080}, {240, 0}, 1.40625f},
        {"minimal aspect below m", {1024, 768}, {1280, 1024}, 1, 1.33f, {1702.4f, 1276.8f}, {-211.2f, -126.4f}, 1.6625f},
        {"portrait letterbox", {768, 1024}, {1080, 1920}, 0, 1.33f, {1080, 1440}, {0, 240}, 1.40625f},
    };
    for (const FitCase& c : cases)
    {
        Vector2<float> size;
        Vector2<float> offset;
        float scale = 0;
        VX::computeScreenFit(c.virtualSize, c.window, c.fitType, c.minimalAspect, size, offset, scale);
        EXPECT_NEAR(size.x, c.size.x, 0.01f) << c.what;
        EXPECT_NEAR(size.y, c.size.y, 0.01f) << c.what;
        EXPECT_NEAR(offset.x, c.offset.x, 0.01f) << c.what;
        EXPECT_NEAR(offset.y, c.offset.y, 0.01f) << c.what;
        EXPECT_NEAR(scale, c.scale, 1e-5f) << c.what;
    }
}

TEST_F(ConfigTest, AxisOrderFollowsTheCurrentPlatformAndPixelsMapBack)
{
    load(R"(config = { platforms = { { name = "pc", directories = {}, resolution = {1024, 768} },
                                      { name = "tall", directories = {}, resolution = {768, 1024} } },
                       currentPlatform = "tall" })");
    // The portrait platform decides the axis order even for a landscape size passed in.
    Vector2<float> size;
    Vector2<float> offset;
    float scale = 0;
    VX::computeScreenFit({1024, 768}, {1920, 1080}, 0, 1.33f, size, offset, scale);
    EXPECT_NEAR(size.x, 1440.0f, 0.01f);
    EXPECT_NEAR(scale, 1080.0f / 768.0f, 1e-5f);  // sA / vA along y

    config->selectPlatform("pc");
    const VX::test::ScopedApplicationHost window(1920, 1080, true);
    struct Case { int x, y, vx, vy; };
    // The scale is 1.40625 and the left bar is 240 wide. Results are cut toward zero: pixel 239
    // gives -1 / 1.40625 = -0.71 and so 0, and pixel 100 gives -99.6 and so -99. Pixels in the bar
    // are not clamped.
    const Case cases[] = {{240, 0, 0, 0}, {1679, 1079, 1023, 767}, {960, 540, 512, 384}, {239, 0, 0, 0}, {100, 0, -99, 0}};
    for (const Case& c : cases)
    {
        std::int32_t vx = 0;
        std::int32_t vy = 0;
        VX::screenToVirtual(c.x, c.y, vx, vy);
        EXPECT_EQ(vx, c.vx) << c.x;
        EXPECT_EQ(vy, c.vy) << c.y;
    }
}

}  // namespace
