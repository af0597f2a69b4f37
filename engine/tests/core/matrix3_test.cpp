/*
 * Checks 3x3 transforms that act on row vectors, so the left factor of a product applies first.
 * The main concern is a round trip: buildTransformMatrix composes shear, scale, pivot, rotation
 * and position, and decompose recovers them from the matrix, the pivot and a reference angle. The
 * reference is needed because a matrix cannot tell an angle from the same angle a full turn later.
 * The remaining cases cover inversion, angle handling and a small linear solver.
 */
#include "core/matrix3.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using VX::Matrix3;
using V = VX::Vector2<float>;

void expectNear(const Matrix3& a, const Matrix3& b, float eps = 1e-5f)
{
    // Walks all entries from the first one, which relies on the matrix being nine floats without
    // gaps; the static_assert below guards its size.
    const float* pa = &a.m00;
    const float* pb = &b.m00;
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(pa[i], pb[i], eps) << "entry " << i;
}

TEST(Matrix3, RowVectorsAndProductOrder)
{
    static_assert(sizeof(Matrix3) == 9 * sizeof(float));
    const Matrix3 a = Matrix3::translation(5, 0);
    const Matrix3 b = Matrix3::scaling(2, 3);
    // A x B applies A first.
    const V p = Matrix3::multiply(a, b).transformPoint({1, 1});
    // Translating first gives (6, 1), then scaling gives (12, 3). The opposite order would give
    // (7, 3).
    EXPECT_EQ(p, V(12, 3));
    const V r = Matrix3::rotation(VX::kPi / 2).transformPoint({1, 0});
    EXPECT_NEAR(r.x, 0.0f, 1e-6f);
    EXPECT_NEAR(r.y, 1.0f, 1e-6f);
}

TEST(Matrix3, InverseTimesMatrixIsIdentity)
{
    Matrix3 m = Matrix3::multiply(Matrix3::rotation(0.7f), Matrix3::translation(-3, 8));
    m = Matrix3::multiply(Matrix3::scaling(2.5f, -0.5f), m);
    // Adds a shear to the rotation, translation and uneven mirrored scale, so the inverse is not
    // tested on a special case only.
    m.m10 += 0.3f;
    expectNear(Matrix3::multiply(Matrix3::inverse(m), m), Matrix3::identity());
    expectNear(Matrix3::multiply(m, Matrix3::inverse(m)), Matrix3::identity());
    const Matrix3 singular = Matrix3::scaling(0, 1);
    // The determinant is zero, and inverse() does not hide that: callers get non-finite entries
    // and must check for themselves.
    EXPECT_FALSE(std::isfinite(Matrix3::inverse(singular).m00));
}

TEST(Matrix3, BuildTransformKeepsThePivot)
{
    const Matrix3 m = AE::buildTransformMatrix(Matrix3::identity(), {2, 1}, {10, 0}, {0, 0}, 90);
    const V pivot = m.transformPoint({10, 0});
    EXPECT_NEAR(pivot.x, 10.0f, 1e-4f);
    EXPECT_NEAR(pivot.y, 0.0f, 1e-4f);
    const V origin = m.transformPoint({0, 0});
    EXPECT_NEAR(origin.x, 10.0f, 1e-4f);
    // Relative to the pivot the origin is (-10, 0). Scaling gives (-20, 0), the quarter turn (0,
    // -20), and adding the pivot back (10, -20).
    EXPECT_NEAR(origin.y, -20.0f, 1e-4f);
}

TEST(Matrix3, RotationAngleAndUnwrap)
{
    EXPECT_NEAR(Matrix3::getRotationAngle(Matrix3::rotation(-0.0005f)), -0.0005f, 1e-6f);
    // Negative angles are moved up by a full turn, except tiny ones such as the -0.0005 above,
    // which stay as they are.
    EXPECT_NEAR(Matrix3::getRotationAngle(Matrix3::rotation(-0.1f)), VX::kTwoPi - 0.1f, 1e-5f);
    EXPECT_NEAR(Matrix3::getRotationAngle(Matrix3::rotation(1.0f)), 1.0f, 1e-6f);
    EXPECT_NEAR(VX::unwrapAngle(7.0f, 0.5f), 6.7831855f, 1e-5f);
    // The result lies in the same full turn as the reference, which need not be the nearest match:
    // -1 lies between -2*pi and 0, so 0.5 becomes about -5.78 although 0.5 itself is closer.
    EXPECT_NEAR(VX::unwrapAngle(-1.0f, 0.5f), 0.5f - VX::kTwoPi, 1e-5f);
    EXPECT_NEAR(VX::unwrapAngle(0.0f, -0.5f), VX::kTwoPi - 0.5f, 1e-5f);
    EXPECT_NEAR(VX::unwrapAngle(-7.0f, -0.5f), -VX::kTwoPi - 0.5f, 1e-5f);
}

TEST(Matrix3, DecomposeReturnsTheParts)
{
    struct Case {
        Matrix3 shear;
        V scale, pivot, position;
        float rotation;  // degrees
        float reference; // degrees
    };
    Matrix3 skew;
    skew.m10 = 0.6f;
    // A shear row and the y scale share one degree of freedom, so the parts can be recovered only
    // if the row's length is fixed.
    skew.m11 = 0.8f; // a row of length 1
    // Each reference lies near its rotation without being equal to it. The last case shows that
    // the extra turn is kept: 370 must not come back as 10.
    const Case cases[] = {
        {Matrix3::identity(), {1, 1}, {0, 0}, {5, 6}, 17.188734f, 17},
        {Matrix3::identity(), {2, 3}, {10, -4}, {-7, 2}, 40, 30},
        {skew, {1.5f, 0.5f}, {3, 3}, {1, 2}, -20, -10},
        {Matrix3::identity(), {1, 1}, {0, 0}, {0, 0}, 370, 365}, // one turn further
    };
    for (const Case& c : cases) {
        const Matrix3 m = AE::buildTransformMatrix(c.shear, c.scale, c.pivot, c.position, c.rotation);
        // Goes in as the reference in degrees and comes back as the found angle in radians, hence
        // the conversions below.
        float angle = c.reference;
        Matrix3 shear;
        V position, scale;
        Matrix3::decompose(angle, m, shear, position, scale, c.pivot.x, c.pivot.y);
        SCOPED_TRACE(c.rotation);
        EXPECT_NEAR(angle * VX::kRadToDeg, c.rotation, 1e-3f);
        EXPECT_NEAR(scale.x, c.scale.x, 1e-4f);
        EXPECT_NEAR(scale.y, c.scale.y, 1e-4f);
        EXPECT_NEAR(position.x, c.position.x, 1e-3f);
        EXPECT_NEAR(position.y, c.position.y, 1e-3f);
        expectNear(shear, c.shear, 1e-4f);
        // Rebuilding from the recovered parts must give the same matrix, which also catches parts
        // that are plausible singly but do not fit together.
        expectNear(AE::buildTransformMatrix(shear, scale, c.pivot, position, angle * VX::kRadToDeg), m, 1e-3f);
    }
}

TEST(Matrix3, DecomposeRotationWithTranslation)
{
    const Matrix3 m = Matrix3::multiply(Matrix3::rotation(0.3f), Matrix3::translation(5, 6));
    float angle = 17;
    Matrix3 shear;
    V position, scale;
    Matrix3::decompose(angle, m, shear, position, scale, 0, 0);
    EXPECT_NEAR(angle, 0.3f, 1e-5f);
    EXPECT_NEAR(scale.x, 1, 1e-5f);
    EXPECT_NEAR(scale.y, 1, 1e-5f);
    EXPECT_NEAR(position.x, 5, 1e-4f);
    EXPECT_NEAR(position.y, 6, 1e-4f);
    expectNear(shear, Matrix3::identity());
}

TEST(Matrix3, DecomposeMirrorTurnsTowardTheReference)
{
    // This matrix is also a half turn combined with a y mirror. References near a whole turn must
    // select the reading without the half turn, with the mirror in the x scale.
    const Matrix3 mirror = Matrix3::scaling(-1, 1);
    for (float reference : {0.0f, 5.0f, 360.0f}) {
        float angle = reference;
        Matrix3 shear;
        V position, scale;
        Matrix3::decompose(angle, mirror, shear, position, scale, 0, 0);
        SCOPED_TRACE(reference);
        EXPECT_NEAR(scale.x, -1, 1e-5f);
        EXPECT_NEAR(scale.y, 1, 1e-5f);
        EXPECT_NEAR(position.x, 0, 1e-5f);
        EXPECT_NEAR(position.y, 0, 1e-5f);
        expectNear(shear, Matrix3::identity());
        // The angle lands in the reference's turn: 0 for references 0 and 5, 2*pi for 360.
        EXPECT_NEAR(angle, reference < 180 ? 0.0f : VX::kTwoPi, 1e-5f);
        expectNear(AE::buildTransformMatrix(shear, scale, {0, 0}, position, angle * VX::kRadToDeg), mirror);
    }
    // Mirrored but near the reference: the y scale carries the mirror.
    const Matrix3 flippedY = Matrix3::scaling(1, -1);
    float angle = 0;
    Matrix3 shear;
    V position, scale;
    Matrix3::decompose(angle, flippedY, shear, position, scale, 0, 0);
    EXPECT_NEAR(angle, 0, 1e-5f);
    EXPECT_NEAR(scale.x, 1, 1e-5f);
    EXPECT_NEAR(scale.y, -1, 1e-5f);
    expectNear(shear, Matrix3::identity());
}

TEST(Matrix3, SolveLinear2)
{
    const V uv = VX::solveLinear2({1, 0}, {0, 1}, {3, 4});
    // The factors come back swapped: x belongs to the second vector and y to the first, so 3 * (1,
    // 0) + 4 * (0, 1) gives (4, 3).
    EXPECT_EQ(uv, V(4, 3));
    const V a(2, 1), b(-1, 3);
    const V c = a * 0.25f + b * 0.75f;
    const V r = VX::solveLinear2(a, b, c);
    EXPECT_NEAR(r.y, 0.25f, 1e-6f); // v scales A
    EXPECT_NEAR(r.x, 0.75f, 1e-6f); // u scales B
    // Parallel: both divisors become +0.00001.
    const V p = VX::solveLinear2({1, 1}, {2, 2}, {0, 1});
    // The small substitute divisor keeps the results finite but huge, about 100000 and 200000, so
    // callers can recognise parallel input only by size.
    EXPECT_NEAR(p.x, 1.0f / 0.00001f, 1.0f);
    EXPECT_NEAR(p.y, 2.0f / 0.00001f, 2.0f);
    // The two values enclose the tolerance: near 1, a gap of 0.0011 counts as different and one of
    // 0.0009 does not.
    EXPECT_TRUE(VX::floatsDiffer(1.0f, 1.0011f));
    EXPECT_FALSE(VX::floatsDiffer(1.0f, 1.0009f));
}

} // namespace
