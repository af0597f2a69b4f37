#pragma once
// A ribbon that follows one particle: a ring of textured quads (segments). The head sits at the
// particle and shows the right-hand mHeadSizeTex pixels of the sprite frame; the body grows behind
// it as the particle travels and shortens at its end by mFadeSpeed per second, faster while it has
// more than mMaxSegments segments.
//
// The tail parameters belong to the emitter and are read live through a pointer; the sprite is the
// emitter's (not owned). A tail belongs to one particle record and is used on its emitter's thread.
#include "core/vector2.h"

#include <cstdint>
#include <vector>

namespace VX {

class Sprite;

// The emitter's tail fields, shared by every tail of its pool.
struct ParticleTailParams {
    int32_t ringSize = 7;      // mMaxSegments + 7
    int32_t mHeadSizeTex = 0;  // texture pixels of the head
    int32_t mHeadSize = 0;     // world length of the head segment
    int32_t mMaxSegments = 0;
    float mFadeSpeed = 0.0f;        // world units per second
    float mMinDistSegments = 0.0f;  // extra travel before a new segment
    // Frame 0 of the emitter's sprite, in texture pixels.
    float frameWidth = 0.0f;
    float frameHeight = 0.0f;
    float frameX = 0.0f;
    float frameY = 0.0f;
};

class ParticleTail {
public:
    struct Segment {
        Vector2<float> start, end;
        // 0 and 3 at the start edge, 1 and 2 at the end edge; 0 and 1 on one side.
        Vector2<float> corners[4];
        float u0 = 0.0f, u1 = 0.0f;  // texture x of the start and end edges, relative to the frame
        Vector2<float> side;
        Vector2<float> delta;
        Vector2<float> direction;
        float length = 0.0f;

        void updateGeometry(float halfWidth);
        void joinEnds(const Segment& before, const Segment& after, float halfWidth);
        void joinEnd(const Segment& after, float halfWidth);
    };

    // Stores the sprite and parameters, makes ringSize + 100 zero segments, count and head 0.
    void init(Sprite* sprite, const ParticleTailParams* params);
    // One step with the particle's world point; halfWidth must be set before.
    void update(float dt, const Vector2<float>& point);
    // Draws one quad of the sprite per segment in use (nothing below two segments); the sprite's
    // mesh must be the 1 x 1 grid of a plain sprite. Main thread.
    void draw();

    Segment& segmentAt(int32_t index) { return segments[static_cast<size_t>(wrap(index))]; }
    const Segment& segmentAt(int32_t index) const { return segments[static_cast<size_t>(wrap(index))]; }
    int32_t ringSize() const;

    Sprite* sprite = nullptr;
    std::vector<Segment> segments;
    const ParticleTailParams* params = nullptr;
    int32_t count = 0;
    int32_t head = 0;
    float halfWidth = 0.0f;
    float totalLength = 0.0f;
    Vector2<float> anchor;
    Vector2<float> lastPoint;
    bool moving = false;
    // Direction of the last head move; reused when the head sits exactly on its anchor.
    Vector2<float> lastDirection;

private:
    int32_t wrap(int32_t index) const
    {
        const int32_t n = ringSize();
        const int32_t m = index % n;
        return m < 0 ? m + n : m;
    }
    Vector2<float> headDirection(const Vector2<float>& d, float dist);
    // Head from headStart to headEnd, the neck from neckStart up to the head, and their corners.
    void placeHead(const Vector2<float>& headStart, const Vector2<float>& headEnd, const Vector2<float>& neckStart);
};

} // namespace VX
