/*
 * Composes 2-D transforms from pivot, scale, shear, rotation and position, and splits such a
 * matrix back into these parts. buildTransformMatrix chains the elementary matrices with multiply;
 * decompose cancels known factors with inverse until a single part is left. The angle is ambiguous
 * by whole and half turns, so decompose settles it with a reference angle, through unwrapAngle and
 * a mirror test.
 */
#include "core/matrix3.h"

#include <cmath>

namespace VX {

Matrix3 Matrix3::rotation(float radians)
{
    Matrix3 m;
    // The first row is the image of (1, 0), namely (cos, sin), so a quarter turn maps (1, 0) to
    // (0, 1). getRotationAngle relies on this row.
    m.m00 = std::cos(radians);
    m.m01 = std::sin(radians);
    m.m10 = -std::sin(radians);
    m.m11 = std::cos(radians);
    return m;
}

Matrix3 Matrix3::multiply(const Matrix3& a, const Matrix3& b)
{
    // A separate result keeps the inputs intact, so m = multiply(m, x) works.
    Matrix3 r;
    r.m00 = a.m00 * b.m00 + a.m01 * b.m10 + a.m02 * b.m20;
    r.m01 = a.m00 * b.m01 + a.m01 * b.m11 + a.m02 * b.m21;
    r.m02 = a.m00 * b.m02 + a.m01 * b.m12 + a.m02 * b.m22;
    r.m10 = a.m10 * b.m00 + a.m11 * b.m10 + a.m12 * b.m20;
    r.m11 = a.m10 * b.m01 + a.m11 * b.m11 + a.m12 * b.m21;
    r.m12 = a.m10 * b.m02 + a.m11 * b.m12 + a.m12 * b.m22;
    r.m20 = a.m20 * b.m00 + a.m21 * b.m10 + a.m22 * b.m20;
    r.m21 = a.m20 * b.m01 + a.m21 * b.m11 + a.m22 * b.m21;
    r.m22 = a.m20 * b.m02 + a.m21 * b.m12 + a.m22 * b.m22;
    return r;
}

Matrix3 Matrix3::inverse(const Matrix3& m)
{
    const float det = m.m00 * (m.m11 * m.m22 - m.m12 * m.m21) - m.m01 * (m.m10 * m.m22 - m.m12 * m.m20) +
                      m.m02 * (m.m10 * m.m21 - m.m11 * m.m20);
    const float t = 1.0f / det;
    Matrix3 r;
    // Each entry is the cofactor of the transposed position, with its sign in the order of
    // subtraction. scaling(2, 4) has determinant 8, so m00 = 0.125 * 4 = 0.5.
    r.m00 = t * (m.m11 * m.m22 - m.m12 * m.m21);
    r.m01 = t * (m.m02 * m.m21 - m.m01 * m.m22);
    r.m02 = t * (m.m01 * m.m12 - m.m02 * m.m11);
    r.m10 = t * (m.m12 * m.m20 - m.m10 * m.m22);
    r.m11 = t * (m.m00 * m.m22 - m.m02 * m.m20);
    r.m12 = t * (m.m02 * m.m10 - m.m00 * m.m12);
    r.m20 = t * (m.m10 * m.m21 - m.m11 * m.m20);
    r.m21 = t * (m.m01 * m.m20 - m.m00 * m.m21);
    r.m22 = t * (m.m00 * m.m11 - m.m01 * m.m10);
    return r;
}

float Matrix3::getRotationAngle(const Matrix3& m)
{
    float theta = std::atan2(m.m01, m.m00);
    // Moves the lower half turn to positive angles: -pi/2 becomes 3*pi/2. The small margin keeps a
    // rounding error just below 0 from jumping to almost a full turn.
    if (m.m01 < -0.001f)
        theta += kTwoPi;
    return theta;
}

float unwrapAngle(float reference, float angle)
{
    // fmod keeps the sign of the reference; a reference of 0 counts as positive.
    const float r = std::fmod(std::fabs(reference), kTwoPi) * (reference < 0.0f ? -1.0f : 1.0f);
    // Gives angle the sign of r, then adds the reference's whole turns: reference 7 and angle 0.5
    // give 6.283 + 0.5 = 6.783.
    if (angle < 0.0f && r >= 0.0f)
        angle += kTwoPi;
    else if (angle >= 0.0f && r < 0.0f)
        angle -= kTwoPi;
    return (reference - r) + angle;
}

void Matrix3::decompose(float& angle, const Matrix3& m, Matrix3& shear, Vector2<float>& position,
                        Vector2<float>& scale, float pivotX, float pivotY)
{
    const float reference = angle * kMatrixDegToRad;
    float t = unwrapAngle(reference, getRotationAngle(m));

    Matrix3 linear = m;
    linear.m20 = 0.0f;
    linear.m21 = 0.0f;
    linear.m22 = 1.0f;
    // w is m with position left out, so m = w * T(position) and inverse(w) * m leaves the position
    // in its last row.
    const Matrix3 w = multiply(multiply(translation(-pivotX, -pivotY), linear), translation(pivotX, pivotY));
    const Matrix3 n = multiply(inverse(w), m);
    position = Vector2<float>(n.m20, n.m21);

    // Cancels the pivot on the left and rotation and translation on the right, which leaves scale
    // times shear; the row lengths are then the scale magnitudes.
    Matrix3 h = multiply(multiply(translation(pivotX, pivotY), m),
                         inverse(multiply(rotation(t), translation(pivotX + position.x, pivotY + position.y))));
    scale.x = std::sqrt(h.m00 * h.m00 + h.m01 * h.m01);
    scale.y = std::sqrt(h.m10 * h.m10 + h.m11 * h.m11);
    h.m00 /= scale.x;
    h.m01 /= scale.x;
    h.m10 /= scale.y;
    h.m11 /= scale.y;

    const bool mirrored = (m.m00 * m.m11 - m.m01 * m.m10) < 0.0f;
    // A negative scale.x turns the first row by pi, which shows as an angle more than 1 radian
    // from the reference. With scale (-1, 1), angle 0 and reference 0, t is pi; the mirrored
    // branch makes scale.x -1 and t 0.
    const bool far = std::fabs(reference - t) > 1.0f;
    // The half turn goes toward the reference, so the result stays in the reference's turn.
    const auto halfTurn = [&] { t += (t > reference) ? -kPi : kPi; };
    if (mirrored) {
        if (far) {
            scale.x = -scale.x;
            halfTurn();
        } else {
            scale.y = -scale.y;
        }
        h.m10 = -h.m10;
        h.m11 = -h.m11;
    } else if (far) {
        scale.x = -scale.x;
        scale.y = -scale.y;
        halfTurn();
    }
    // Written last, as m may be the same object as shear. angle came in as degrees and leaves as
    // radians.
    shear = h;
    angle = t;
}

Vector2<float> solveLinear2(const Vector2<float>& a, const Vector2<float>& b, const Vector2<float>& c)
{
    const auto det = [](const Vector2<float>& x, const Vector2<float>& y) { return x.x * y.y - x.y * y.x; };
    float dAB = det(a, b);
    float dBA = det(b, a);
    if (std::fabs(dAB) < 0.00001f)
        dAB = 0.00001f;
    if (std::fabs(dBA) < 0.00001f)
        dBA = 0.00001f;
    // x is the share of b and y that of a: a = (1, 0), b = (0, 1), c = (2, 3) gives (3, 2).
    return Vector2<float>(det(a, c) / dAB, det(b, c) / dBA);
}

} // namespace VX

namespace AE {

VX::Matrix3 buildTransformMatrix(const VX::Matrix3& shear, const VX::Vector2<float>& scale,
                                 const VX::Vector2<float>& pivot, const VX::Vector2<float>& position,
                                 float rotationDegrees)
{
    using VX::Matrix3;
    Matrix3 m = Matrix3::multiply(Matrix3::translation(-pivot.x, -pivot.y), Matrix3::scaling(scale.x, scale.y));
    m = Matrix3::multiply(m, shear);
    m = Matrix3::multiply(m, Matrix3::rotation(rotationDegrees * VX::kMatrixDegToRad));
    return Matrix3::multiply(m, Matrix3::translation(position.x + pivot.x, position.y + pivot.y));
}

} // namespace AE
