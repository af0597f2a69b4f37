/*
 * Draws a textured band along the recent path of a moving head point. An animation or restore
 * moves the head; update samples it once per step into a fixed-length list, oldest point first,
 * and buildGeometry turns that list into a pair of edge points per path point. draw then stretches
 * one shared sprite over each segment in turn, with getSegmentSpans sharing out the texture by
 * length. Points, edges and angles keep the same count, which is never below two.
 */
#include "render/ribbon_strip.h"

#include <cmath>

#include "core/log_system.h"
#include "render/animation.h"
#include "render/sprite.h"

namespace VX {

namespace {

constexpr float kRadToDeg = 57.295776f;

// acos in degrees, with the argument's rounding past +-1 settled to the end values.
float acosDegrees(float cosine) {
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
    // That would spread through the running sum in mAngles.
    if (cosine <= -1.0f) return 180.0f;
    if (cosine >= 1.0f) return 0.0f;
    return std::acos(cosine) * kRadToDeg;
}

float length(const Vector2<float>& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

} // namespace

RibbonStrip::RibbonStrip(Sprite* sprite, float historyDuration, int pointCount,
                         Vector2<float> start)
    : mPointCount(pointCount), mSprite(sprite) {
    if (mPointCount < 2) {
        // One point has no direction to lay edges across, and the step could not keep the count.
        logMessage("WARNING: Ribbon strip needs at least 2 points, %d given", pointCount);
        mPointCount = 2;
    }
    // A history of 1 second over 10 points samples the head every 0.1 seconds.
    mStepPeriod = historyDuration / static_cast<float>(mPointCount);
    mPoints.assign(mPointCount, start);
    mEdges.assign(mPointCount, EdgePair{});
    mAngles.assign(mPointCount, 0.0f);
    if (mSprite) {
        mHalfWidth = mSprite->getSize().y;
        mWidthScale = mSprite->getScale().y;
        mSourceRect = mSprite->getSrcRect();
    }
}

void RibbonStrip::update(float dt) {
    mTime += dt;
    // At most one step is taken per call, and the time beyond the period is not carried over.
    if (!(mTime > mStepPeriod)) return;
    mTime = 0.0f;

    // The head fills the last two places: A B C C with the head at D becomes B C D D.
    for (size_t i = 0; i + 2 < mPoints.size(); ++i) mPoints[i] = mPoints[i + 1];
    mPoints[mPoints.size() - 2] = mHead;
    mPoints[mPoints.size() - 1] = mHead;

    if (mUScrolling) mUOffset += 20.0f * dt;
    buildGeometry();
}

void RibbonStrip::buildGeometry() {
    const size_t n = mPoints.size();
    const Vector2<float> span = mPoints[n - 1] - mPoints[0];
    for (size_t i = 0; i < n; ++i) {
        Vector2<float> d = i == 0 ? Vector2<float>(1.0f, 0.0f) : mPoints[i] - mPoints[i - 1];
        Vector2<float> f = i + 1 < n ? mPoints[i + 1] - mPoints[i] : mPoints[i] - mPoints[i - 1];
        // Points that nearly coincide, such as the doubled head, give no usable direction, so the
        // line from the oldest to the newest point stands in.
        if (length(d) < 0.05f) d = span;
        if (length(f) < 0.05f) f = span;
        d.normalize();
        f.normalize();

        float turn = acosDegrees(d.x * f.x + d.y * f.y);
        // Turn the incoming direction onto +x; the sign of the outgoing one's y is the turn's side.
        float phi = acosDegrees(d.x);
        if (d.y > 0.0f) phi = -phi;
        if (rotatePointAround(f, phi, 0.0f, 0.0f).y > 0.0f) turn = -turn;
        // The first turn is measured from +x, so the running sum is each outgoing segment's
        // heading. Going from +x to +y gives -90.
        mAngles[i] = i == 0 ? turn : mAngles[i - 1] + turn;
    }

    const float w = mHalfWidth * mWidthScale;
    for (size_t j = 0; j < n; ++j) {
        float h = 0.0f;
        if (j == 0)
            h = mAngles[0];
        else if (j + 1 < n)
            h = (mAngles[j - 1] + mAngles[j]) * 0.5f;
        const float t = 90.0f - h;
        const Vector2<float>& p = mPoints[j];
        mEdges[j].a = rotatePointAround(Vector2<float>(p.x + w, p.y), t, p.x, p.y);
        mEdges[j].b = rotatePointAround(Vector2<float>(p.x - w, p.y), t, p.x, p.y);
    }
}

std::vector<std::pair<float, float>> RibbonStrip::getSegmentSpans() const {
    std::vector<std::pair<float, float>> spans;
    if (mEdges.size() < 2) return spans;
    const float total = getLength();
    // Scrolling shortens the usable width. With width 100 from 0, offset 20 and segments of 30 and
    // 10, the spans are 0 to 60 and 60 to 80.
    float usable = (mSourceRect.right - mSourceRect.left) - mUOffset;
    if (!(usable > 0.0f)) usable = 0.0f;
    float acc = 0.0f;
    for (size_t k = 0; k + 1 < mEdges.size(); ++k) {
        const float seg = distance(mPoints[k], mPoints[k + 1]);
        // A path without length would divide by zero. It still gets one span per segment, so draw
        // can index edges by span.
        if (total <= 0.0f) {
            spans.emplace_back(0.0f, 0.0f);
            continue;
        }
        const float u0 = mSourceRect.left + usable * acc / total;
        acc += seg;
        const float u1 = mSourceRect.left + usable * acc / total;
        spans.emplace_back(u0, u1);
    }
    return spans;
}

void RibbonStrip::draw() {
    if (!mSprite || mEdges.size() < 2) return;
    const auto spans = getSegmentSpans();
    for (size_t k = 0; k < spans.size(); ++k) {
        // This overwrites the sprite's own source rectangle, which is why the constructor saved it
        // in mSourceRect.
        mSprite->setSrcRect(0, Rect(spans[k].first, mSourceRect.top, spans[k].second,
                                    mSourceRect.bottom),
                            true);
        mSprite->setVertexPosition(mEdges[k].a, 0, 0);
        mSprite->setVertexPosition(mEdges[k].b, 0, 1);
        mSprite->setVertexPosition(mEdges[k + 1].a, 1, 0);
        mSprite->setVertexPosition(mEdges[k + 1].b, 1, 1);
        mSprite->updateVertices();
        mSprite->draw();
    }
}

float RibbonStrip::getLength() const {
    float total = 0.0f;
    for (size_t i = 1; i < mPoints.size(); ++i) total += distance(mPoints[i - 1], mPoints[i]);
    return total;
}

bool RibbonStrip::isCollapsed() const {
    // Only the ends are compared, so a path that returns to its start counts too.
    return distance(mPoints.front(), mPoints.back()) < 1.0f;
}

void RibbonStrip::reset(Vector2<float> position) {
    mTime = 0.0f;
    mHead = position;
    mPoints.assign(mPointCount, position);
    mEdges.assign(mPointCount, EdgePair{});
    mAngles.assign(mPointCount, 0.0f);
    mUOffset = 0.0f;
    mUScrolling = false;
}

bool RibbonStrip::restore(const std::vector<Vector2<float>>& points, Vector2<float> head) {
    // A list of another length is refused with nothing changed.
    if (points.size() != mPoints.size()) return false;
    mPoints = points;
    mHead = head;
    mTime = 0.0f;
    // Rebuilt at once, so that draw does not show the old edges until the next step.
    buildGeometry();
    return true;
}

void RibbonStrip::bindAnimation(Animation& animation) {
    // The animation gets the addresses of these members, so the strip must stay in place for as
    // long as the animation writes to them.
    animation.bindParameter("pos", &mHead);
    animation.bindParameter("u", &mUOffset, true);
}

void RibbonStrip::destroy(RibbonStrip* strip) { delete strip; }

} // namespace VX
