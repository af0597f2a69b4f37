#pragma once
// A rectangle of four floats: left, top, right, bottom. Nothing enforces left <= right.
#include "core/vector2.h"

#include <cstdint>

namespace VX {

struct Rect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}

    // Edges and corners are inside.
    constexpr bool containsPoint(const Vector2<float>& p) const
    {
        return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
    }
    constexpr bool containsIntPoint(int32_t x, int32_t y) const
    {
        return containsPoint(Vector2<float>(float(x), float(y)));
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

} // namespace VX
