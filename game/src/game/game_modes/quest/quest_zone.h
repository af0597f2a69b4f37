#pragma once
// A quest trigger's zone: a rectangle given by its centre and size, turned about its centre. It
// keeps three corners (p0 the top-left before turning, p1 below it, p2 beside it; the fourth is
// p1 + p2 - p0) and the angle applied so far, so turning to a new angle turns by the difference.
// A plain value.
#include "core/vector2.h"

#include <utility>

class QuestZone
{
public:
    // The rectangle around `centre`, not turned.
    void set(const VX::Vector2<float>& centre, float width, float height);
    // Turns the corners about `centre` to `angle` degrees in all.
    void rotate(float angle, const VX::Vector2<float>& centre);
    // The point's place along the edges p0-p2 and p0-p1, each 0..1 inside; the point is taken
    // relative to p0. A zone without extent along an edge answers 0 along it.
    std::pair<float, float> projectPoint(const VX::Vector2<float>& relative) const;
    // Inside or on an edge; a zone without area holds no point.
    bool containsPoint(const VX::Vector2<float>& point) const;

    VX::Vector2<float> p0;
    VX::Vector2<float> p1;
    VX::Vector2<float> p2;
    float appliedAngle = 0.0f;
};
