#include "platform/window_geometry.h"

#include <gtest/gtest.h>

namespace {

using VX::IntPair;

VX::WindowGeometryInput screen(VX::WorkArea work, int frame, int caption, int fitType = 0,
                               float minAspect = 1.33f)
{
    VX::WindowGeometryInput in;
    in.desktopSize = {1920, 1080};
    in.renderSize = {1024, 768};
    in.frame = frame;
    in.caption = caption;
    in.workArea = work;
    in.fitType = fitType;
    in.minimalAspect = minAspect;
    return in;
}

TEST(WindowGeometry, RenderSizeFitsAndIsCentredInTheWorkArea)
{
    const auto g = VX::computeWindowGeometry(screen({0, 0, 1920, 1040}, 4, 20));
    EXPECT_EQ(g.clientSize, (IntPair{1024, 768}));
    EXPECT_EQ(g.windowSize, g.clientSize);
    // x = 1920/2 + 0 - 1024/2, y = 1040/2 - 20/2 + 0 - 768/2
    EXPECT_EQ(g.position, (IntPair{448, 126}));
    // The client area inside the 4-pixel frame, under the 20-pixel caption.
    EXPECT_EQ(g.clientPosition, (IntPair{452, 150}));
}

TEST(WindowGeometry, AWindowThatFillsTheWorkAreaKeepsItsFrameAndCaptionOnIt)
{
    // A 1024 x 768 screen, a 1-pixel frame and a 19-pixel caption: the centring, which leaves the
    // lower frame out, would put the window 2 pixels low.
    const auto g = VX::computeWindowGeometry(screen({0, 0, 1024, 768}, 1, 19));
    EXPECT_EQ(g.clientSize, (IntPair{996, 747}));
    EXPECT_EQ(g.position, (IntPair{14, 2}));
    EXPECT_EQ(g.clientPosition, (IntPair{15, 20})) << "caption from 0, lower frame at 767";
}

TEST(WindowGeometry, WorkAreaOffsetMovesTheWindow)
{
    const auto g = VX::computeWindowGeometry(screen({100, 30, 1820, 1050}, 0, 0));
    EXPECT_EQ(g.position, (IntPair{1820 / 2 + 100 - 512, 1050 / 2 + 30 - 384}));
}

TEST(WindowGeometry, CentringHalvesTruncateTowardZero)
{
    auto in = screen({0, 0, 1921, 1041}, 0, 21);
    in.renderSize = {1023, 767};
    const auto g = VX::computeWindowGeometry(in);
    EXPECT_EQ(g.position, (IntPair{960 - 511, 520 - 10 - 383}));
}

struct ShrinkCase
{
    const char* name;
    VX::WorkArea work;
    int frame, caption, fitType;
    float minAspect;
    IntPair client;
};

class WindowGeometryShrink : public ::testing::TestWithParam<ShrinkCase> {};

TEST_P(WindowGeometryShrink, SmallWorkAreaShrinksTheWindow)
{
    const auto& c = GetParam();
    const auto g = VX::computeWindowGeometry(screen(c.work, c.frame, c.caption, c.fitType, c.minAspect));
    EXPECT_EQ(g.clientSize, c.client) << c.name;
    EXPECT_EQ(g.windowSize, c.client) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowGeometryShrink,
    ::testing::Values(
        // Other fit types keep the render aspect 4:3. avail 1000 x 700 (fitted 1.428): h = 700, w = 933.
        ShrinkCase{"aspect kept, height bound", {0, 0, 1000, 700}, 0, 0, 0, 1.33f, {933, 700}},
        // avail 800 x 768: fitted 1.0416 < 4/3: h = 800 / 1.3333 = 600.
        ShrinkCase{"aspect kept, width bound", {0, 0, 800, 800}, 0, 32, 2, 1.33f, {800, 600}},
        // Fit type 1: fitted 800/768 = 1.0416 < min aspect 1.25: b = 1.25 > fitted: h = 800 / 1.25.
        ShrinkCase{"fit 1 lifts to the minimal aspect", {0, 0, 800, 800}, 0, 32, 1, 1.25f, {800, 640}},
        // Fit type 1: fitted 1000 / 700 = 1.428 > aspect: b = 4/3 < fitted: w = 4/3 * 700.
        ShrinkCase{"fit 1 caps at the render aspect", {0, 0, 1000, 700}, 0, 0, 1, 1.0f, {933, 700}},
        // Fit type 1 with the fitted aspect between the two: the fitted size stays.
        // avail 1000 - 8 = 992 wide, 768 (w = 992 > 1024? no: min(992, 1024) = 992), h = min(900-8-24, 768) = 768
        // fitted = 992 / 768 = 1.2916, between 1.2 and 1.333: w = 1.2916 * 768 rounds to 992 in float, then truncates to 992.
        ShrinkCase{"fit 1 keeps a fitted aspect in range", {0, 0, 1000, 900}, 4, 24, 1, 1.2f, {992, 768}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(WindowGeometry, FullScreenIsTheDesktopAtTheOrigin)
{
    auto in = screen({50, 50, 800, 600}, 4, 20);
    in.fullscreen = true;
    const auto g = VX::computeWindowGeometry(in);
    EXPECT_EQ(g.clientSize, (IntPair{1920, 1080}));
    EXPECT_EQ(g.windowSize, (IntPair{1920, 1080}));
    EXPECT_EQ(g.position, (IntPair{0, 0}));
    EXPECT_EQ(g.clientPosition, (IntPair{0, 0})) << "no frame around a full-screen window";
}

} // namespace
