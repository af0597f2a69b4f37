/*
 * Checks the trail of points a ribbon draws its band along, and what is worked out from it:
 * angles, edges, length and texture spans. The points run from the oldest to the newest. Setting
 * mHead moves nothing by itself; update() adds to a clock and takes a step once the clock is past
 * the period, which is the trail's duration divided by its point count. Many tests pass no sprite,
 * since the history does not need one; those about edges and spans use BandSprite for the width
 * and the source frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core_capture.h"
#include "render/animation.h"
#include "render/ribbon_strip.h"
#include "render/sprite.h"

namespace {

using VX::Animation;
using VX::Rect;
using VX::RibbonStrip;
using Vec = VX::Vector2<float>;

// A plain untextured sprite: frame 0 is `frame`, the band's half width is `halfWidth`.
struct BandSprite {
    VX::Sprite sprite;
    BandSprite(float halfWidth, Rect frame = Rect(0, 0, 32, 32)) {
        sprite.initWithTexture(nullptr);
        sprite.setSrcRect(0, frame, true);
        // The size's y is used as the distance from the path to either edge, so a value of 8 gives
        // a band 16 across.
        sprite.setSize(Vec(frame.right - frame.left, halfWidth));
    }
};

// Moves the head and forces one history step.
void stepTo(RibbonStrip& strip, Vec head) {
    strip.mHead = head;
    // One second is longer than any period used with this helper, the longest being a third of a
    // second, so each call makes exactly one step.
    strip.update(1.0f);
}

TEST(RibbonStrip, StepsAtMostOncePerUpdateAndDropsTheExcess) {
    RibbonStrip strip(nullptr, 0.1f, 25, Vec(0, 0));  // a step every 0.004 s
    strip.mHead = Vec(5, 0);
    // 0.05 / 0.004 is 12.5 periods. The step drops the oldest point and leaves the head's position
    // in the last two places, so p[22] still holds the start.
    strip.update(0.05f);  // twelve periods, one step
    const auto& p = strip.getPoints();
    ASSERT_EQ(p.size(), 25u);
    EXPECT_EQ(p[24], Vec(5, 0));
    EXPECT_EQ(p[23], Vec(5, 0));
    EXPECT_EQ(p[22], Vec(0, 0));

    strip.mHead = Vec(9, 0);
    // Had the rest of the 0.05 s been kept, this update would have stepped. The clock now stands
    // at 0.004, and the next 0.001 takes it past the period.
    strip.update(0.004f);  // exactly one period: not past it yet
    EXPECT_EQ(p[24], Vec(5, 0));
    strip.update(0.001f);  // the excess of the earlier frame was dropped, this one adds up
    EXPECT_EQ(p[24], Vec(9, 0));
    EXPECT_EQ(p[22], Vec(5, 0));
    EXPECT_EQ(p[21], Vec(0, 0));
}

TEST(RibbonStrip, AfterAStepTheLastSegmentHasNoLength) {
    RibbonStrip strip(nullptr, 0.1f, 4, Vec(0, 0));
    stepTo(strip, Vec(30, 40));
    EXPECT_EQ(strip.getPoints(), (std::vector<Vec>{{0, 0}, {0, 0}, {30, 40}, {30, 40}}));
    // The way from (0, 0) to (30, 40) is the only segment with a length: the root of 900 + 1600 is
    // 50.
    EXPECT_FLOAT_EQ(strip.getLength(), 50.0f);
    EXPECT_FALSE(strip.isCollapsed());
}

TEST(RibbonStrip, StraightHistoryAlongXHasEdgesStraightAcrossIt) {
    BandSprite band(8.0f);
    RibbonStrip strip(&band.sprite, 1.0f, 6, Vec(0, 50));
    // Six steps push the start out of the six points, which end as x = 20, 30, 40, 50, 60, 60. The
    // last segment has no length, yet its angle must be 0 too.
    for (int i = 1; i <= 6; ++i) stepTo(strip, Vec(10.0f * i, 50));
    const auto& points = strip.getPoints();
    for (size_t j = 0; j < points.size(); ++j) {
        EXPECT_EQ(strip.getAngles()[j], 0.0f) << j;
        const auto& e = strip.getEdges()[j];
        EXPECT_NEAR(e.a.x, points[j].x, 1e-4f) << j;
        EXPECT_NEAR(e.a.y, points[j].y + 8.0f, 1e-4f) << j;
        EXPECT_NEAR(e.b.x, points[j].x, 1e-4f) << j;
        EXPECT_NEAR(e.b.y, points[j].y - 8.0f, 1e-4f) << j;
    }
}

TEST(RibbonStrip, CurvingHistoryLaysEdgesAcrossTheBisectors) {
    BandSprite band(5.0f);
    band.sprite.setScale(Vec(1.0f, 2.0f));  // the width scale doubles the band
    // Twelve points hold the start, the ten steps below and the doubled head, so no point but the
    // head occurs twice.
    RibbonStrip strip(&band.sprite, 1.0f, 12, Vec(100, 0));
    // A quarter circle, clockwise on screen, then a turn back the other way.
    for (int i = 1; i <= 8; ++i) {
        // The angle is a sixteenth of pi for each step, so the eighth step ends at a quarter turn,
        // near (0, 100).
        const float a = 0.19634954f * i;
        stepTo(strip, Vec(100 * std::cos(a), 100 * std::sin(a)));
    }
    stepTo(strip, Vec(-20, 140));
    stepTo(strip, Vec(-20, 180));
    const auto& p = strip.getPoints();
    const auto& edges = strip.getEdges();
    // Half width 5 times the y scale 2.
    const float w = 10.0f;
    auto unit = [](Vec v) { return v.normalize(); };
    // The loop ends at j = 9, as the segment from p[10] to p[11] has no length and so no direction
    // to make a unit vector from.
    for (size_t j = 1; j + 2 < p.size(); ++j) {  // inner points with two real segments
        // The sum of two unit vectors points along the bisector. Its length does not matter, since
        // below only a zero product and a sign are asked of it.
        const Vec bisector = unit(p[j] - p[j - 1]) + unit(p[j + 1] - p[j]);
        const Vec offset = edges[j].a - p[j];
        EXPECT_NEAR(std::hypot(offset.x, offset.y), w, 1e-3f) << j;
        EXPECT_NEAR(offset.x * bisector.x + offset.y * bisector.y, 0.0f, 1e-3f) << j;
        // Edge a stays on the same side of the direction of travel.
        EXPECT_GT(bisector.x * offset.y - bisector.y * offset.x, 0.0f) << j;
        EXPECT_NEAR(edges[j].b.x - p[j].x, -offset.x, 1e-3f) << j;
        EXPECT_NEAR(edges[j].b.y - p[j].y, -offset.y, 1e-3f) << j;
    }
    // The head's edges always lie straight above and below it.
    EXPECT_NEAR(edges.back().a.x, p.back().x, 1e-3f);
    // The last move goes straight down, from y = 140 to 180, so edges laid across it would be at x
    // = -30 and -10. The doubled head gives no direction, and the edges stand above and below
    // instead.
    EXPECT_NEAR(edges.back().a.y, p.back().y + w, 1e-3f);
}

TEST(RibbonStrip, CoincidentPointsHaveNoLengthAndFiniteEdges) {
    BandSprite band(4.0f);
    RibbonStrip strip(&band.sprite, 1.0f, 5, Vec(7, 7));
    strip.mHead = Vec(7, 7);
    strip.update(1.0f);
    EXPECT_EQ(strip.getLength(), 0.0f);
    EXPECT_TRUE(strip.isCollapsed());
    // A span is a share of the total length, which is 0 here: it has to come out as 0 and not as
    // the result of dividing by zero.
    for (const auto& span : strip.getSegmentSpans()) {
        EXPECT_EQ(span.first, 0.0f);
        EXPECT_EQ(span.second, 0.0f);
    }
    for (const auto& e : strip.getEdges())
        EXPECT_TRUE(std::isfinite(e.a.x) && std::isfinite(e.a.y) && std::isfinite(e.b.x) &&
                    std::isfinite(e.b.y));
}

TEST(RibbonStrip, SegmentSpansStretchTheSourceAlongThePath) {
    BandSprite band(4.0f, Rect(16, 0, 48, 32));
    RibbonStrip strip(&band.sprite, 1.0f, 4, Vec(0, 0));
    stepTo(strip, Vec(10, 0));
    // The segments are 10, 30 and 0 long, 40 in all. The frame starts at 16 and is 32 wide, so
    // without an offset the first ends at 16 + 32 * 10 / 40 = 24. An offset of 16 leaves a width
    // of 16, and the first ends at 16 + 16 / 4 = 20.
    stepTo(strip, Vec(40, 0));  // points 0, 10, 40, 40
    struct Case {
        float uOffset;
        // Left and right source x for each segment, one entry fewer than there are points.
        std::vector<std::pair<float, float>> spans;
    };
    const Case cases[] = {
        {0.0f, {{16, 24}, {24, 48}, {48, 48}}},
        {16.0f, {{16, 20}, {20, 32}, {32, 32}}},
        {32.0f, {{16, 16}, {16, 16}, {16, 16}}},  // the whole width offset: nothing left
        {50.0f, {{16, 16}, {16, 16}, {16, 16}}},
    };
    for (const Case& c : cases) {
        // Set after the steps: the spans are worked out when asked for, so no update is needed in
        // between. An offset above the width, as 50 is, counts as the whole width and does not
        // turn the spans round.
        strip.mUOffset = c.uOffset;
        const auto spans = strip.getSegmentSpans();
        ASSERT_EQ(spans.size(), c.spans.size());
        for (size_t k = 0; k < spans.size(); ++k) {
            EXPECT_FLOAT_EQ(spans[k].first, c.spans[k].first) << c.uOffset << " segment " << k;
            EXPECT_FLOAT_EQ(spans[k].second, c.spans[k].second) << c.uOffset << " segment " << k;
        }
    }
}

TEST(RibbonStrip, UScrollingAdvancesOnlyOnSteps) {
    RibbonStrip strip(nullptr, 0.4f, 4, Vec(0, 0));  // period 0.1 s
    strip.mUScrolling = true;
    strip.update(0.05f);
    EXPECT_EQ(strip.mUOffset, 0.0f);
    // The clock reaches 0.3 s and steps. Only this update's 0.25 s counts for the offset, 20 *
    // 0.25 = 5; with the earlier 0.05 s it would be 6.
    strip.update(0.25f);  // steps, adding 20 x this frame's time
    EXPECT_FLOAT_EQ(strip.mUOffset, 5.0f);
}

TEST(RibbonStrip, ResetCollapsesTheHistory) {
    RibbonStrip strip(nullptr, 1.0f, 3, Vec(0, 0));
    stepTo(strip, Vec(50, 0));
    strip.mUOffset = 3.0f;
    strip.mUScrolling = true;
    strip.update(0.2f);  // a step is a third of a second: the clock runs on
    strip.reset(Vec(-100, -100));
    EXPECT_TRUE(strip.isCollapsed());
    EXPECT_EQ(strip.mHead, Vec(-100, -100));
    EXPECT_EQ(strip.getPoints(), (std::vector<Vec>(3, Vec(-100, -100))));
    EXPECT_EQ(strip.mUOffset, 0.0f);
    EXPECT_FALSE(strip.mUScrolling);
    strip.mHead = Vec(5, 5);
    // Without the restart the clock would be at 0.4 s, past the third of a second, and the head
    // would have entered the trail.
    strip.update(0.2f);  // the clock restarted: no step yet
    EXPECT_EQ(strip.getPoints().back(), Vec(-100, -100));
}

// A trail taken up from another strip lies and goes on as that one's did; another count changes nothing.
TEST(RibbonStrip, RestoredTrailLiesAndStepsAsTheOneItCameFrom) {
    RibbonStrip kept(nullptr, 0.1f, 4, Vec(0, 0));
    stepTo(kept, Vec(30, 0));
    stepTo(kept, Vec(30, 40));
    // Moved without a step, so the head differs from the last point, and restore() has to take it
    // over separately.
    kept.mHead = Vec(60, 40);

    RibbonStrip taken(nullptr, 0.1f, 4, Vec(-7, -7));
    ASSERT_TRUE(taken.restore(kept.getPoints(), kept.mHead));
    EXPECT_EQ(taken.getPoints(), kept.getPoints());
    EXPECT_EQ(taken.mHead, kept.mHead);
    ASSERT_EQ(taken.getEdges().size(), kept.getEdges().size());
    for (std::size_t i = 0; i < kept.getEdges().size(); ++i) {
        EXPECT_EQ(taken.getEdges()[i].a, kept.getEdges()[i].a) << i;
        EXPECT_EQ(taken.getEdges()[i].b, kept.getEdges()[i].b) << i;
    }
    stepTo(kept, kept.mHead);
    stepTo(taken, taken.mHead);
    EXPECT_EQ(taken.getPoints(), kept.getPoints());

    const std::vector<Vec> before = taken.getPoints();
    // Five points do not fit a strip of four. The call returns false and must leave both the
    // points and the head alone.
    EXPECT_FALSE(taken.restore(std::vector<Vec>(5, Vec(1, 1)), Vec(1, 1)));
    EXPECT_EQ(taken.getPoints(), before);
    EXPECT_EQ(taken.mHead, kept.mHead);
}

TEST(RibbonStrip, FewerThanTwoPointsBecomeTwoWithAWarning) {
    VX::test::ScopedLogCapture log;
    // The count is raised to 2 before it is used as a size, as -3 could not be one.
    for (int count : {1, 0, -3}) {
        RibbonStrip strip(nullptr, 0.1f, count, Vec(1, 1));
        EXPECT_EQ(strip.getPoints().size(), 2u);
        EXPECT_EQ(strip.getLength(), 0.0f);
        stepTo(strip, Vec(4, 5));
        stepTo(strip, Vec(8, 8));
        // With two points a step fills both places with the head, so such a strip never gets a
        // length.
        EXPECT_EQ(strip.getPoints(), (std::vector<Vec>{{8, 8}, {8, 8}}));
    }
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_TRUE(log.contains("Ribbon strip needs at least 2 points, 1 given", "WARNING:"));
}

TEST(RibbonStrip, AnimationDrivesTheHeadAndTheUOffset) {
    Animation flight;
    RibbonStrip strip(nullptr, 0.1f, 10, Vec(0, 0));
    strip.bindAnimation(flight);
    flight.addFrame(1.0f);
    flight.addFrame(1.0f);
    // Only key 1 is written. Half of frame 0's one second gives half its values, (50, 25) and 4,
    // so key 0 stands at zero.
    flight.getKeyValue<Vec>("pos", 1) = Vec(100, 50);
    flight.getKeyValue<float>("u", 1) = 8.0f;
    flight.update(0.5f);
    EXPECT_EQ(strip.mHead, Vec(50, 25));
    EXPECT_FLOAT_EQ(strip.mUOffset, 4.0f);
    // The animation sets only mHead and the offset. The strip's own update, run after it, brings
    // the head into the trail; 0.05 s is past the period of 0.01 s.
    strip.update(0.05f);
    EXPECT_EQ(strip.getPoints().back(), Vec(50, 25));
}

TEST(RibbonStrip, DrawWithoutASpriteDoesNothing) {
    // Made with new because destroy() takes the pointer and ends the strip.
    RibbonStrip* strip = new RibbonStrip(nullptr, 0.1f, 3, Vec(0, 0));
    stepTo(*strip, Vec(10, 10));
    strip->draw();
    RibbonStrip::destroy(strip);
}

} // namespace
