#pragma once

#include <utility>
#include <vector>

#include "core/rect.h"
#include "core/vector2.h"

namespace VX {

class Animation;
class Sprite;

// A textured band trailing behind a moving head point.
//
// The strip keeps a fixed-length history of head positions, sampled at most once per update at
// the period history duration / point count, and draws the band one segment at a time with a
// plain sprite whose source rectangle is stretched along the path. The sprite is not owned and
// must outlive the strip; owners keep it at the origin, unscaled and unrotated. The edges lie the
// sprite's height times its vertical scale on either side of the path (both read once, at
// construction). Main thread only.
class RibbonStrip {
public:
    struct EdgePair {
        Vector2<float> a;
        Vector2<float> b;
    };

    // A history needs two points to have a direction; smaller counts are raised to 2 with a
    // warning in the log.
    RibbonStrip(Sprite* sprite, float historyDuration, int pointCount, Vector2<float> start);

    // Advances the clock; when a step period has passed, drops the oldest point and enters the
    // head twice (the excess time is dropped: at most one step per call), then rebuilds the edges.
    void update(float dt);
    void draw();
    void buildGeometry();

    float getLength() const;
    // True when the first and the last point are less than 1 unit apart.
    bool isCollapsed() const;
    void reset(Vector2<float> position);
    // Takes up a trail kept from another strip of the same point count (a continued game): the
    // points and the head, the edges rebuilt. False, and nothing changed, for another count.
    bool restore(const std::vector<Vector2<float>>& points, Vector2<float> head);
    // Binds track "pos" to the head and track "u" (interpolated) to the u offset.
    void bindAnimation(Animation& animation);
    static void destroy(RibbonStrip* strip);

    const std::vector<Vector2<float>>& getPoints() const { return mPoints; }
    const std::vector<EdgePair>& getEdges() const { return mEdges; }
    const std::vector<float>& getAngles() const { return mAngles; }
    // The source span (u0, u1) in texture pixels of every segment, as draw lays them out.
    std::vector<std::pair<float, float>> getSegmentSpans() const;

    // Each step adds 20 * the step's frame time to the u offset.
    bool mUScrolling = false;
    // Narrows the stretch of the source rectangle used, in texture pixels.
    float mUOffset = 0.0f;
    // The point the history follows; (0, 0) until an animation or the owner moves it.
    Vector2<float> mHead;

private:
    std::vector<Vector2<float>> mPoints;
    std::vector<EdgePair> mEdges;
    std::vector<float> mAngles;
    int mPointCount;
    // The history duration over the point count, both fixed at construction.
    float mStepPeriod = 0.0f;
    float mTime = 0.0f;
    float mHalfWidth = 0.0f;
    float mWidthScale = 1.0f;
    Sprite* mSprite;
    Rect mSourceRect;
};

} // namespace VX
