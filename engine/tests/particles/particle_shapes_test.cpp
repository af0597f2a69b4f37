/*
 * Checks where the emitter shapes put newborn particles. `place` gives birth through a shape and
 * returns the positions, while `draws` returns the unit numbers that follow the same seed, so a
 * test can work out the expected point from the shape's formula and compare. Both use the one
 * random stream and each reseeds it before drawing, so either may be called first as long as the
 * seeds agree.
 */
#include "particles/particle_emitter_shapes.h"

#include "particle_test_helpers.h"

#include "core/random.h"

#include <gtest/gtest.h>

#include <cmath>

namespace VX {
namespace {

// Places `count` particles through the shape, one birth per slot, with a seeded generator.
std::vector<Vector2<float>> place(ParticleEmitter& e, int count, uint32_t seed = 12345)
{
    test::setUpEmitter(e, count, 0.0f, 1.0f);
    e.init();
    // Seeded after init, so anything drawn during set-up cannot shift the sequence that `draws`
    // predicts.
    seedRand15(seed);
    std::vector<Vector2<float>> points;
    for (int i = 0; i < count; ++i) {
        e.placeParticle(i);
        points.push_back(e.particles()[size_t(i)].position);
    }
    return points;
}

// The unit draws the shapes will see after seeding.
std::vector<float> draws(int count, uint32_t seed = 12345)
{
    seedRand15(seed);
    std::vector<float> r;
    for (int i = 0; i < count; ++i)
        r.push_back(float(rand15() / 32767.0));
    return r;
}

TEST(EmitterShapes, BoxRotatesAboutTheEmitterOrigin)
{
    struct Case {
        Rect rect;
        float angle;
        Rect expectedBounds;
    };
    // The second box shows the pivot: turned about its own centre it would stay at 10 to 20, about
    // the emitter origin it lands at -20 to -10.
    const Case cases[] = {
        {Rect(-10, -5, 10, 5), 0.0f, Rect(-10, -5, 10, 5)},
        {Rect(10, 10, 20, 20), 180.0f, Rect(-20, -20, -10, -10)},
        {Rect(0, 0, 4, 2), 90.0f, Rect(-2, 0, 0, 4)},
    };
    for (const Case& c : cases) {
        ParticleBoxEmitter box;
        box.mRect = c.rect;
        box.mRectAngle = c.angle;
        const Rect b = c.expectedBounds;
        for (const Vector2<float>& p : place(box, 200))
            EXPECT_TRUE(Rect(b.left - 1e-4f, b.top - 1e-4f, b.right + 1e-4f, b.bottom + 1e-4f).containsPoint(p))
                << "angle " << c.angle << ": " << p.x << ", " << p.y;
    }
    // 90 degrees maps the unrotated point (x, y) to (-y, x); draws are x first, then y.
    ParticleBoxEmitter box;
    box.mRect = Rect(0, 0, 4, 2);
    box.mRectAngle = 90.0f;
    // `place` reseeds with the same default seed, so these are the two numbers the first birth
    // consumes. Draws of 0.5 and 0.5 would give the unrotated point (2, 1), which lands at (-1,
    // 2).
    const auto r = draws(2);
    const Vector2<float> p = place(box, 1)[0];
    EXPECT_NEAR(p.x, -(r[1] * 2.0f), 1e-5f);
    EXPECT_NEAR(p.y, r[0] * 4.0f, 1e-5f);
}

TEST(EmitterShapes, QuadOverARectangleIsUniformInIt)
{
    ParticleQuadEmitter quad;
    const float w = 40.0f, h = 10.0f;
    quad.mPointLeftTop = {0, 0};
    quad.mPointRightTop = {w, 0};
    quad.mPointLeftBottom = {0, h};
    quad.mPointRightBottom = {w, h};
    const auto r = draws(2);
    const Vector2<float> p = place(quad, 1)[0];
    EXPECT_NEAR(p.x, r[0] * w, 1e-4f);
    // The second draw counts up from the bottom edge: 0 gives y = 10, 1 gives y = 0.
    EXPECT_NEAR(p.y, h - r[1] * h, 1e-4f);
}

TEST(EmitterShapes, DegenerateQuadsGiveFinitePoints)
{
    ParticleQuadEmitter same;  // four coincident corners
    for (auto& corner : {&same.mPointLeftTop, &same.mPointLeftBottom, &same.mPointRightTop, &same.mPointRightBottom})
        *corner = {3.0f, 4.0f};
    // Compared exactly: a division by the zero area would give NaN, which equals nothing and fails
    // here.
    for (const Vector2<float>& p : place(same, 20))
        EXPECT_EQ(p, Vector2<float>(3.0f, 4.0f));

    ParticleQuadEmitter line;  // zero area: every corner on the x axis
    line.mPointLeftTop = {0, 0};
    line.mPointLeftBottom = {0, 0};
    line.mPointRightTop = {10, 0};
    line.mPointRightBottom = {10, 0};
    for (const Vector2<float>& p : place(line, 50)) {
        EXPECT_TRUE(test::finite(p));
        EXPECT_TRUE(p.x >= 0.0f && p.x <= 10.0f && p.y == 0.0f) << p.x << ", " << p.y;
    }
}

TEST(EmitterShapes, CircleRadiusZeroAndNegative)
{
    // The radius is left at its default, which has to be zero for this to hold.
    ParticleCircleEmitter zero;
    for (const Vector2<float>& p : place(zero, 20))
        EXPECT_EQ(p, Vector2<float>(0.0f, 0.0f));

    ParticleCircleEmitter negative;
    negative.mRadius = -10.0f;
    ParticleCircleEmitter positive;
    positive.mRadius = 10.0f;
    // Both runs use the default seed, so point i comes from the same draws in each.
    const auto n = place(negative, 100);
    const auto p = place(positive, 100);
    for (size_t i = 0; i < n.size(); ++i) {
        EXPECT_LE(std::hypot(n[i].x, n[i].y), 10.0f + 1e-4f);
        // The same draws with the opposite radius: the point flips through the centre.
        EXPECT_NEAR(n[i].x, -p[i].x, 1e-4f);
        EXPECT_NEAR(n[i].y, -p[i].y, 1e-4f);
    }
}

TEST(EmitterShapes, CircleUsesAngleThenDistance)
{
    ParticleCircleEmitter circle;
    circle.mRadius = 8.0f;
    const auto r = draws(2, 99);
    const Vector2<float> p = place(circle, 1, 99)[0];
    // The distance is linear in the second draw, so points crowd towards the centre. Draws of 0.25
    // and 0.5 would give a quarter turn at distance 4: the point (0, 4).
    const float angle = r[0] * 6.2831855f;
    EXPECT_NEAR(p.x, std::cos(angle) * r[1] * 8.0f, 1e-4f);
    EXPECT_NEAR(p.y, std::sin(angle) * r[1] * 8.0f, 1e-4f);
}

// The system tests write such names into effect descriptions and expect them back from loaded
// emitters, so a changed name has to change there too.
TEST(EmitterShapes, ClassNames)
{
    EXPECT_EQ(ParticleEmitter().getClassName(), "ParticleEmitter");
    EXPECT_EQ(ParticlePointEmitter().getClassName(), "ParticlePointEmitter");
    EXPECT_EQ(ParticleBoxEmitter().getClassName(), "ParticleBoxEmitter");
    EXPECT_EQ(ParticleQuadEmitter().getClassName(), "ParticleQuadEmitter");
    EXPECT_EQ(ParticleCircleEmitter().getClassName(), "ParticleCircleEmitter");
}

} // namespace
} // namespace VX
