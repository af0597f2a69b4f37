#pragma once
// 3x3 affine matrices for 2-D transforms, single precision. Row-vector convention: a point (x, y)
// maps to (x*m00 + y*m10 + m20, x*m01 + y*m11 + m21); multiply(A, B) applies A first, then B.
// Plain values, no allocation, no error reporting: a singular matrix inverts to non-finite entries.
// Angles are radians unless a name says degrees.
#include "core/vector2.h"

namespace VX {

inline constexpr float kMatrixDegToRad = 0.0174532924f;
inline constexpr float kRadToDeg = 57.2957763671875f;
inline constexpr float kTwoPi = 6.2831854820251465f;
inline constexpr float kPi = 3.141592502593994f;

struct Matrix3 {
    float m00 = 1, m01 = 0, m02 = 0;
    float m10 = 0, m11 = 1, m12 = 0;
    float m20 = 0, m21 = 0, m22 = 1;

    static constexpr Matrix3 identity() { return Matrix3(); }
    static constexpr Matrix3 translation(float x, float y)
    {
        Matrix3 m;
        m.m20 = x;
        m.m21 = y;
        return m;
    }
    static constexpr Matrix3 scaling(float sx, float sy)
    {
        Matrix3 m;
        m.m00 = sx;
        m.m11 = sy;
        return m;
    }
    static Matrix3 rotation(float radians);

    static Matrix3 multiply(const Matrix3& a, const Matrix3& b);
    // Adjugate divided by the determinant (1/det rounded to float first); the determinant is not tested.
    static Matrix3 inverse(const Matrix3& m);
    // atan2(m01, m00), plus 2*pi when m01 < -0.001.
    static float getRotationAngle(const Matrix3& m);

    // Splits a matrix made by AE::buildTransformMatrix into its parts. angle: in, the reference
    // rotation in degrees; out, the rotation in radians. A half turn needed for a mirrored or
    // flipped matrix is taken toward the reference.
    static void decompose(float& angle, const Matrix3& m, Matrix3& shear, Vector2<float>& position,
                          Vector2<float>& scale, float pivotX, float pivotY);

    Vector2<float> transformPoint(const Vector2<float>& p) const
    {
        return Vector2<float>(p.x * m00 + p.y * m10 + m20, p.x * m01 + p.y * m11 + m21);
    }
    friend constexpr bool operator==(const Matrix3&, const Matrix3&) = default;
};

// angle re-expressed in the turn of reference (see the scene transform notes in the source).
float unwrapAngle(float reference, float angle);

// (u, v) with C = v*A + u*B for a non-degenerate pair: u = det(A, C) / det(A, B),
// v = det(B, C) / det(B, A); a divisor below 0.00001 in magnitude becomes +0.00001.
Vector2<float> solveLinear2(const Vector2<float>& a, const Vector2<float>& b, const Vector2<float>& c);

// |a - b| > epsilon.
inline bool floatsDiffer(float a, float b, float epsilon = 0.001f) { return (a > b ? a - b : b - a) > epsilon; }

} // namespace VX

namespace AE {

// A scene node's local matrix: T(-pivot) x S(scale) x shear x R(rotation) x T(position + pivot), so
// the pivot stays fixed under scale, shear and rotation and then moves by position.
VX::Matrix3 buildTransformMatrix(const VX::Matrix3& shear, const VX::Vector2<float>& scale,
                                 const VX::Vector2<float>& pivot, const VX::Vector2<float>& position,
                                 float rotationDegrees);

} // namespace AE
