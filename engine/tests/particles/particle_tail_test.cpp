/*
 * Steps a particle tail by hand, one time step and one head position per update, and checks the
 * segments that come out. The fixture owns the parameters, which the tail goes on reading through
 * the pointer given to init, so a test may change them between updates. Segments carry running
 * numbers that end at head; the oldest in use is head - count + 1. The last test checks instead
 * that an emitter hands tails to its particles.
 */
#include "particles/particle_tail.h"

#include "particles/particle_emitter.h"
#include "particle_test_helpers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace VX {
namespace {

struct TailFixture {
    explicit TailFixture(int headSize = 20, float minDist = 5.0f)
    {
        params.mHeadSize = headSize;
        params.mMinDistSegments = minDist;
        params.mMaxSegments = 20;
        params.ringSize = params.mMaxSegments + 7;
        params.mHeadSizeTex = 8;
        params.frameWidth = 64.0f;
        params.frameHeight = 16.0f;
        tail.init(nullptr, &params);
        tail.halfWidth = 4.0f;
    }
    // Length of every segment in use, oldest to head.
    float usedLength() const
    {
        float sum = 0.0f;
        for (int i = 0; i < tail.count; ++i)
            sum += tail.segmentAt(tail.head - i).length;
        return sum;
    }
    bool allFinite() const
    {
        // Goes over the stored segments rather than back from head, so slots outside the used
        // range must be finite too.
        for (const ParticleTail::Segment& s : tail.segments) {
            for (const auto& c : s.corners)
                if (!test::finite(c))
                    return false;
            if (!test::finite(s.start) || !test::finite(s.end) || !std::isfinite(s.u0) || !std::isfinite(s.u1) ||
                !std::isfinite(s.length))
                return false;
        }
        return true;
    }

    ParticleTailParams params;
    ParticleTail tail;
};

TEST(ParticleTail, StartsAfreshAtTheFirstMove)
{
    TailFixture f;
    f.tail.update(0.1f, {0.0f, 0.0f});  // at the last point: not moving, nothing starts
    EXPECT_EQ(f.tail.count, 0);
    EXPECT_FALSE(f.tail.moving);
    f.tail.update(0.1f, {100.0f, 0.0f});
    // The first move lays three segments at once, numbered 0 to 2, and puts the anchor on the new
    // point itself, not half a head behind it.
    EXPECT_EQ(f.tail.count, 3);
    EXPECT_EQ(f.tail.head, 2);
    EXPECT_EQ(f.tail.anchor, Vector2<float>(100.0f, 0.0f));
}

TEST(ParticleTail, NewSegmentOncePastHalfHeadPlusMinimumDistance)
{
    TailFixture f(20, 5.0f);  // threshold 10 + 5 + 1 = 16
    f.tail.update(0.1f, {100.0f, 0.0f});
    f.tail.update(0.1f, {108.0f, 0.0f});
    const int head = f.tail.head;
    f.tail.update(0.1f, {116.0f, 0.0f});  // exactly 16 from the anchor: no new segment
    EXPECT_EQ(f.tail.head, head);
    f.tail.update(0.1f, {116.5f, 0.0f});
    EXPECT_EQ(f.tail.head, head + 1);
    EXPECT_EQ(f.tail.anchor, Vector2<float>(106.5f, 0.0f));  // the point less half the head
    const ParticleTail::Segment& h = f.tail.segmentAt(f.tail.head);
    // The head takes the last mHeadSizeTex units of the frame: 64 - 8 = 56 up to 64.
    EXPECT_FLOAT_EQ(h.u0, 56.0f);
    EXPECT_FLOAT_EQ(h.u1, 64.0f);
}

TEST(ParticleTail, StandingStillTheEndShrinksByTheFadeSpeed)
{
    TailFixture f(4, 0.0f);
    f.params.mFadeSpeed = 30.0f;
    for (int i = 0; i <= 12; ++i)
        f.tail.update(0.1f, {float(i) * 10.0f, 0.0f});
    ASSERT_GT(f.tail.count, 5);
    const int count = f.tail.count;
    const float before = f.usedLength();
    f.tail.update(0.1f, {120.0f, 0.0f});  // the same point: not moving
    EXPECT_FALSE(f.tail.moving);
    // Fade speed times step: 30 * 0.1 = 3 units off the end.
    EXPECT_NEAR(before - f.usedLength(), 3.0f, 1e-3f);
    EXPECT_LE(f.tail.count, count);
    for (int i = 0; i < 200; ++i)
        f.tail.update(0.1f, {120.0f, 0.0f});
    EXPECT_LE(f.tail.count, 1);  // the end has eaten the body
    EXPECT_TRUE(f.allFinite());
}

TEST(ParticleTail, TooManySegmentsShortenAtNinetyPercentOfTheHeadSpeed)
{
    struct Case {
        float fadeSpeed;
        float expected;  // shortening over one 0.1 s step of a head moving 100 units per second
    };
    // The head goes 10 units in the step, so 90 percent of its speed takes 9, while a fade speed
    // of 200 takes 20. The larger of the two applies, not their sum.
    for (const Case& c : {Case{0.0f, 9.0f}, Case{200.0f, 20.0f}}) {
        TailFixture f(4, 0.0f);
        // With a maximum of 0 the tail is over its limit from the start, while the ring still has
        // its 27 slots to grow in.
        f.params.mMaxSegments = 0;
        f.params.mFadeSpeed = c.fadeSpeed;
        f.tail.update(0.1f, {0.0f, 100.0f});
        for (int i = 1; i <= 6; ++i)
            f.tail.update(0.1f, {float(i) * 60.0f, 100.0f});  // long segments, none dropped below
        // Numbers stay with their segment when head advances, so this still finds the same one
        // after the next update, provided it was not dropped.
        const int oldest = f.tail.head - f.tail.count + 1;
        const float startBefore = f.tail.segmentAt(oldest).start.x;
        const int count = f.tail.count;
        f.tail.update(0.1f, {370.0f, 100.0f});
        ASSERT_EQ(f.tail.count, count + 1) << "a new segment, no drop";
        EXPECT_NEAR(f.tail.segmentAt(oldest).start.x - startBefore, c.expected, 1e-3f);
    }
}

TEST(ParticleTail, DegenerateInputsStayFinite)
{
    // Head size 0 with a point that returns to its anchor, zero frame sizes, a zero time step.
    TailFixture f(0, -5.0f);
    // With head size 0 and a minimum of -5 the threshold is 0 - 5 + 1 = -4, which even a distance
    // of 0 exceeds.
    f.params.frameWidth = 0.0f;
    f.params.mHeadSizeTex = 0;
    const Vector2<float> points[] = {{5, 5}, {5, 5}, {6, 5}, {5, 5}, {5, 5.05f}, {40, -3}, {40, -3}, {5, 5}};
    for (const Vector2<float>& p : points) {
        f.tail.update(0.0f, p);
        f.tail.update(0.05f, p);
        ASSERT_TRUE(f.allFinite());
    }
    // Right after a fresh start every body length is 0: the body shows the neck's texture x.
    TailFixture g;
    g.tail.update(0.1f, {10.0f, 10.0f});
    g.tail.update(0.1f, {10.0f, 10.0f});
    for (int i = 0; i < g.tail.count; ++i)
        EXPECT_TRUE(std::isfinite(g.tail.segmentAt(g.tail.head - i).u0));
}

TEST(ParticleTail, EmitterGivesTailsAndClampsTheRing)
{
    ParticleEmitter e;
    test::setUpEmitter(e, 4, 10.0f, 1.0f);
    e.mUseTails = true;
    e.mTail.mMaxSegments = -50;
    e.init();
    // The negative maximum counts as 0 before the 7 spare slots are added; -50 + 7 would give a
    // negative size.
    EXPECT_EQ(e.tailParams().ringSize, 7);
    for (const Particle& p : e.particles())
        ASSERT_NE(p.tail, nullptr);
    // Raising the pool after init: particles that update adds must come with tails as well.
    e.mMaxParticlesCount = 6;
    e.update(0.1f);
    for (const Particle& p : e.particles())
        EXPECT_NE(p.tail, nullptr);
    e.mUseTails = false;
    e.restart();
    for (const Particle& p : e.particles())
        EXPECT_EQ(p.tail, nullptr);
}

} // namespace
} // namespace VX
