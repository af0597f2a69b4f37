/*
 * Measures point distances and rotates points about a centre, by value or in place.
 */
#include "core/vector2.h"

namespace VX {

float distance(const Vector2<float>& a, const Vector2<float>& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

Vector2<float> rotatePointAround(const Vector2<float>& p, float angleDegrees, float cx, float cy)
{
    const float r = angleDegrees * kDegToRad;
    const float c = std::cos(r);
    const float s = std::sin(r);
    const float dx = p.x - cx;
    const float dy = p.y - cy;
    // At 90 degrees about (0, 0), c is 0 and s is 1, so (1, 0) becomes (0, 1).
    return Vector2<float>(cx + c * dx - s * dy, cy + c * dy + s * dx);
}

void rotatePoint(Vector2<float>& p, float angleDegrees, float cx, float cy)
{
    p = rotatePointAround(p, angleDegrees, cx, cy);
}

} // namespace VX
