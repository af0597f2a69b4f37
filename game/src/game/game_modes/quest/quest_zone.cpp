/*
 * Keeps a turned rectangle as three corners and tests points against it by projecting them on the
 * two edges that leave p0. set() must come before rotate(), since it places the corners and clears
 * the applied angle.
 */
#include "game/game_modes/quest/quest_zone.h"

#include <cmath>

namespace {

float length(const VX::Vector2<float>& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// The projection's fraction of the edge; 0 for an edge of no length.
float along(const VX::Vector2<float>& r, const VX::Vector2<float>& edge)
{
    const float size = length(edge);
    if (size <= 0.0f)
        return 0.0f;
    // One division by the length gives the projection, the second its fraction: r (1, 3) on the
    // edge (4, 0) gives 4 / 16 = 0.25.
    return (r.x * edge.x + r.y * edge.y) / (size * size);
}

} // namespace

void QuestZone::set(const VX::Vector2<float>& centre, float width, float height)
{
    p0 = VX::Vector2<float>(centre.x - width / 2.0f, centre.y - height / 2.0f);
    p1 = VX::Vector2<float>(p0.x, p0.y + height);
    p2 = VX::Vector2<float>(p0.x + width, p0.y);
    appliedAngle = 0.0f;
}

void QuestZone::rotate(float angle, const VX::Vector2<float>& centre)
{
    // With 30 degrees applied, a call for 45 turns by 15.
    const float delta = angle - appliedAngle;
    appliedAngle = angle;
    for (VX::Vector2<float>* corner : {&p0, &p2, &p1})
        VX::rotatePoint(*corner, delta, centre.x, centre.y);
}

std::pair<float, float> QuestZone::projectPoint(const VX::Vector2<float>& relative) const
{
    return {along(relative, p2 - p0), along(relative, p1 - p0)};
}

bool QuestZone::containsPoint(const VX::Vector2<float>& point) const
{
    // A zone without area holds nothing.
    if (length(p2 - p0) <= 0.0f || length(p1 - p0) <= 0.0f)
        return false;
    const auto [a, b] = projectPoint(point - p0);
    return a >= 0.0f && a <= 1.0f && b >= 0.0f && b <= 1.0f;
}
