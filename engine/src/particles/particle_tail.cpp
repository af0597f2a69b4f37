/*
 * Moves a ribbon of quads along behind a point, one step per call. The segments in use are the
 * count ring slots ending at head, so growing advances head and fading lowers count without
 * shifting anything. A step stretches the head and the neck behind it if the last step saw
 * movement, eats length from the oldest end, spreads the texture along the body and, once the
 * point is far enough from the anchor, opens a new segment.
 */
#include "particles/particle_tail.h"

#include <algorithm>
#include <cmath>

namespace VX {
namespace {

float lengthOf(const Vector2<float>& v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float dot(const Vector2<float>& a, const Vector2<float>& b) { return a.x * b.x + a.y * b.y; }
Vector2<float> unitTimes(Vector2<float> v, float w) { return v.normalize() * w; }

// A corner that crossed to the wrong side of the start edge is pulled onto its neighbour, so a
// sharp turn never folds a quad over itself.
void fixCorners(ParticleTail::Segment& s)
{
    // n points forward along the segment: with corner 0 at (0, 2) and corner 3 at (0, -2) it is
    // (4, 0), so a negative dot product puts an end corner behind the start edge.
    const Vector2<float> n(s.corners[0].y - s.corners[3].y, s.corners[3].x - s.corners[0].x);
    if (dot(s.corners[1] - s.corners[0], n) < 0.0f)
        s.corners[0] = s.corners[1];
    if (dot(s.corners[2] - s.corners[3], n) < 0.0f)
        s.corners[3] = s.corners[2];
}

} // namespace

void ParticleTail::Segment::updateGeometry(float w)
{
    delta = end - start;
    length = lengthOf(delta);
    // Also catches not-a-number: a degenerate segment gets unit length, never a zero divisor.
    if (!(length >= 0.0001f && length <= 10000000.0f))
        length = 1.0f;
    direction = Vector2<float>(delta.x / length, delta.y / length);
    side = Vector2<float>(-direction.y * w, direction.x * w);
}

void ParticleTail::Segment::joinEnds(const Segment& before, const Segment& after, float w)
{
    // Each edge follows the sum of both neighbours' sides. The neighbour uses the same sum for its
    // touching edge, so the two line up.
    const Vector2<float> a = unitTimes(side + before.side, w);
    const Vector2<float> b = unitTimes(after.side + side, w);
    const Vector2<float> base = start + direction * 0.1f;
    corners[0] = base + a;
    corners[3] = base - a;
    corners[1] = end + b;
    corners[2] = end - b;
    fixCorners(*this);
}

void ParticleTail::Segment::joinEnd(const Segment& after, float w)
{
    const Vector2<float> b = unitTimes(side + after.side, w);
    corners[1] = end + b;
    corners[2] = end - b;
    fixCorners(*this);
}

int32_t ParticleTail::ringSize() const
{
    // The result is at least 1 even without segments, because wrap divides by it.
    const int32_t n = params ? params->ringSize : 7;
    return std::max<int32_t>(1, std::min<int32_t>(n, static_cast<int32_t>(segments.size())));
}

void ParticleTail::init(Sprite* s, const ParticleTailParams* p)
{
    sprite = s;
    params = p;
    segments.assign(static_cast<size_t>(std::max<int32_t>(p ? p->ringSize : 7, 1) + 100), Segment{});
    count = 0;
    head = 0;
}

Vector2<float> ParticleTail::headDirection(const Vector2<float>& d, float dist)
{
    // A head exactly on its anchor has no direction of its own: keep the last one.
    if (dist > 0.0f && std::isfinite(dist))
        lastDirection = Vector2<float>(d.x / dist, d.y / dist);
    return lastDirection;
}

void ParticleTail::placeHead(const Vector2<float>& headStart, const Vector2<float>& headEnd,
                             const Vector2<float>& neckStart)
{
    const float texW = params->frameWidth;
    const float headTex = static_cast<float>(params->mHeadSizeTex);
    const float hs = static_cast<float>(params->mHeadSize);
    Segment& h = segmentAt(head);
    Segment& neck = segmentAt(head - 1);
    Segment& prev = segmentAt(head - 2);
    h.start = headStart;
    h.end = headEnd;
    h.u0 = texW - headTex;
    h.u1 = texW;
    neck.start = neckStart;
    neck.end = h.start;
    neck.u0 = texW - headTex - 10.0f;
    neck.u1 = texW - hs;
    // All three sides must be computed before the joins, which read the neighbours' sides.
    neck.updateGeometry(halfWidth);
    prev.updateGeometry(halfWidth);
    h.updateGeometry(halfWidth);
    h.joinEnds(h, h, halfWidth);
    neck.joinEnds(prev, neck, halfWidth);
    prev.joinEnd(neck, halfWidth);
}

void ParticleTail::update(float dt, const Vector2<float>& point)
{
    if (!params || segments.empty())
        return;
    // The ring must hold the emitter's current ring size.
    if (static_cast<int32_t>(segments.size()) < params->ringSize)
        segments.resize(static_cast<size_t>(params->ringSize) + 100);
    const int32_t n = ringSize();
    const float hs = static_cast<float>(params->mHeadSize);
    const float texW = params->frameWidth;
    const float headTex = static_cast<float>(params->mHeadSizeTex);

    // The ring size may have changed since the last step, so head is brought back into range.
    head = wrap(head);
    const Vector2<float> d = point - anchor;
    const float dist = lengthOf(d);

    bool startSegment = false;
    if (count < n && moving) {
        const Vector2<float> u = headDirection(d, dist);
        // The neck starts 0.1 behind the anchor to keep a length even when the head starts right
        // on the anchor, as it does for a new segment; joinEnds shifts the edge forward by 0.1.
        placeHead(point - u * (hs / 2.0f), point + u * (hs / 2.0f), anchor - u * 0.1f);
        // With mHeadSize 10 and mMinDistSegments 4, a new segment starts once the point is more
        // than 10 units from the anchor.
        startSegment = hs * 0.5f + params->mMinDistSegments + 1.0f < dist;
    }

    float speed = params->mFadeSpeed;
    // Over the limit, the end gives up at least 0.9 of the distance moved: 10 units travelled take
    // 9 off.
    if (count > params->mMaxSegments && dt > 0.0f)
        speed = std::max(params->mFadeSpeed, 0.9f * lengthOf(lastPoint - point) / dt);

    if (count >= 1) {
        float r = speed * dt;
        totalLength = 0.0f;
        // Segments that r covers are dropped and the rest of r trims the next: with r 5 and oldest
        // lengths 2 and 4, the first goes and the second keeps 1.
        for (int32_t k = 1; k <= count; ++k) {
            const Segment& oldest = segmentAt(head - count + 1);
            if (!(r >= oldest.length))
                break;
            r -= oldest.length;
            --count;
        }
        Segment& oldest = segmentAt(head - count + 1);
        oldest.start += oldest.direction * r;
        oldest.updateGeometry(halfWidth);
        oldest.joinEnds(oldest, segmentAt(head - count + 2), halfWidth);

        for (int32_t j = 1; j <= count - 1; ++j)
            totalLength += segmentAt(head - j).length;
        float walked = 0.0f;
        float previousU0 = texW - headTex;
        // Texture x falls to 0 at the oldest end in proportion to length: with texW 64, headTex 16
        // and lengths 30 and 10 from the neck back, the start edges get 12 and 0.
        for (int32_t j = 1; j <= count - 1; ++j) {
            Segment& s = segmentAt(head - j);
            s.u1 = previousU0;
            walked += s.length;
            // Right after a fresh start every length is 0: the whole body shows the neck's u.
            s.u0 = totalLength > 0.0f ? (texW - headTex) * (1.0f - walked / totalLength) : texW - headTex;
            previousU0 = s.u0;
        }
    }

    if (startSegment) {
        head = wrap(head + 1);
        ++count;
        const Vector2<float> u = headDirection(d, dist);
        anchor = point - u * (hs / 2.0f);
        placeHead(anchor, point + u * (hs / 2.0f), anchor - u * 0.1f);
    }

    moving = true;
    // lastPoint stays put at rest, so slow drift adds up: at 0.06 per step along one axis, the
    // second step counts as movement. The fade has already run, so a resting tail still shortens.
    if (std::fabs(lastPoint.x - point.x) <= 0.1f && std::fabs(lastPoint.y - point.y) <= 0.1f) {
        moving = false;
        return;
    }
    lastPoint = point;
    if (count >= 2)
        return;
    // Too little is left to extend, so three empty segments at the point replace it; the next step
    // stretches them.
    head = 2;
    for (int32_t i = 0; i < 3; ++i) {
        Segment& s = segmentAt(i);
        s = Segment{};
        s.start = point;
        s.end = point;
    }
    anchor = point;
    count = 3;
    totalLength = 0.0f;
}

} // namespace VX
