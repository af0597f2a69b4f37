#pragma once
// A 2-vector of two values (the engine uses Vector2<float>) and the 2-D geometry helpers.
#include <cmath>

namespace VX {

template <class T>
struct Vector2 {
    T x{};
    T y{};

    constexpr Vector2() = default;
    constexpr Vector2(T x_, T y_) : x(x_), y(y_) {}

    // Scales to length 1; a zero vector stays zero. Returns the vector.
    Vector2& normalize()
    {
        const T length = std::sqrt(x * x + y * y);
        if (length > T(0)) {
            const T inverse = T(1) / length;
            x *= inverse;
            y *= inverse;
        }
        return *this;
    }

    constexpr Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
    constexpr Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
    friend constexpr Vector2 operator+(Vector2 a, const Vector2& b) { return a += b; }
    friend constexpr Vector2 operator-(Vector2 a, const Vector2& b) { return a -= b; }
    friend constexpr Vector2 operator*(Vector2 a, T s) { return Vector2(a.x * s, a.y * s); }
    friend constexpr bool operator==(const Vector2&, const Vector2&) = default;
};

// Degrees to radians as the engine converts every angle (single precision).
inline constexpr float kDegToRad = 0.017453292f;

float distance(const Vector2<float>& a, const Vector2<float>& b);

// Rotates p about the centre by angle degrees; screen y grows downward, so positive turns clockwise.
Vector2<float> rotatePointAround(const Vector2<float>& p, float angleDegrees, float cx, float cy);
// The same rotation, changing the point in place.
void rotatePoint(Vector2<float>& p, float angleDegrees, float cx, float cy);

} // namespace VX
