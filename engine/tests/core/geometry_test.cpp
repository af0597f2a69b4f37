/*
 * Checks point-in-rectangle tests and 2D vector maths against values worked out by hand. The
 * rectangle cases fix that edges count as inside, and the vector cases tell in-place helpers from
 * those that return a new point.
 */
#include "core/rect.h"
#include "core/vector2.h"

#include <gtest/gtest.h>

namespace {

using V = VX::Vector2<float>;

TEST(Rect, EdgesAndCornersAreInside)
{
    const VX::Rect r(10, 20, 30, 40);
    struct Case {
        V p;
        bool inside;
    };
    const Case cases[] = {{{10, 20}, true},  {{30, 40}, true},   {{10, 40}, true},     {{20, 20}, true},
                          {{30, 30}, true},  {{9.99f, 30}, false}, {{20, 40.01f}, false}, {{31, 20}, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
    }
    EXPECT_TRUE(r.containsIntPoint(10, 40));
    EXPECT_FALSE(r.containsIntPoint(9, 40));
    // An inverted rectangle contains nothing.
    EXPECT_FALSE(VX::Rect(30, 40, 10, 20).containsPoint({20, 30}));
}

TEST(Vector2, NormalizeAndDistance)
{
    V v(3, 4);
    // normalize() changes the vector itself and returns a reference to it, not a copy.
    EXPECT_EQ(&v.normalize(), &v);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
    V zero;
    // A zero vector has no direction: it must stay (0, 0), not become NaN through a division by
    // its length.
    zero.normalize();
    EXPECT_EQ(zero, V(0, 0));
    EXPECT_FLOAT_EQ(VX::distance({1, 1}, {4, 5}), 5.0f);
}

TEST(Vector2, RotateClockwiseOnScreen)
{
    const V r = VX::rotatePointAround({1, 0}, 90, 0, 0);
    EXPECT_NEAR(r.x, 0.0f, 1e-6f);
    EXPECT_NEAR(r.y, 1.0f, 1e-6f);
    const V c = VX::rotatePointAround({12, 5}, 180, 10, 5);
    EXPECT_NEAR(c.x, 8.0f, 1e-5f);
    EXPECT_NEAR(c.y, 5.0f, 1e-5f);
    V inPlace(12, 5);
    // The offset from the pivot, (2, 0), turns into (0, 2), which gives (10, 7).
    VX::rotatePoint(inPlace, 90, 10, 5);
    EXPECT_NEAR(inPlace.x, 10.0f, 1e-5f);
    EXPECT_NEAR(inPlace.y, 7.0f, 1e-5f);
}

} // namespace
