/*
 * Chooses where a particle is born inside a point, box, quad or circle. The emitter calls
 * placeParticle right after initParticle, so the position written here replaces mPosition; it is
 * relative to the emitter, whose own offset is added later. Each shape with members of its own
 * loads and saves them ahead of the base members, and both directions must keep that order.
 */
#include "particles/particle_emitter_shapes.h"

#include "core/xml_iarchive.h"
#include "core/xml_oarchive.h"
#include "particles/particle_file_values.h"

#include "particles/particle_random.h"

#include <cmath>

namespace VX {

using particles::unitDraw;

void ParticlePointEmitter::placeParticle(int32_t index)
{
    mParticles[static_cast<size_t>(index)].position = Vector2<float>(0.0f, 0.0f);
}

void ParticleBoxEmitter::placeParticle(int32_t index)
{
    // Degrees to radians. The point is drawn in the upright rectangle and then turned about the
    // emitter's origin, not the rectangle's centre: at 90 degrees (10, 0) lands on (0, 10).
    const float a = mRectAngle * 0.017453292f;
    const float c = std::cos(a);
    const float s = std::sin(a);
    const float x = static_cast<float>(mRect.left + unitDraw() * (mRect.right - mRect.left));
    const float y = static_cast<float>(mRect.top + unitDraw() * (mRect.bottom - mRect.top));
    mParticles[static_cast<size_t>(index)].position = Vector2<float>(x * c - y * s, x * s + y * c);
}

void ParticleQuadEmitter::placeParticle(int32_t index)
{
    // One draw picks p and q on the bottom and top edges, the other l and r on the left and right
    // edges; the particle goes where the lines pq and lr cross. In a unit square, draws of 0.25
    // and 0.5 give t = 0.5 and the point (0.25, 0.5).
    const float a = static_cast<float>(unitDraw());
    const float b = static_cast<float>(unitDraw());
    const Vector2<float> p = mPointLeftBottom + (mPointRightBottom - mPointLeftBottom) * a;
    const Vector2<float> q = mPointLeftTop + (mPointRightTop - mPointLeftTop) * a;
    const Vector2<float> l = mPointLeftBottom + (mPointLeftTop - mPointLeftBottom) * b;
    const Vector2<float> r = mPointRightBottom + (mPointRightTop - mPointRightBottom) * b;
    const Vector2<float> d1 = q - p;
    const Vector2<float> d2 = r - l;
    const float divisor = d2.y * d1.x - d2.x * d1.y;
    Vector2<float>& position = mParticles[static_cast<size_t>(index)].position;
    // The divisor is 0 when the two lines are parallel or one has shrunk to a point; a tiny one
    // can still overflow t, hence the finite test below.
    const float t = divisor != 0.0f ? (d2.x * (p.y - l.y) - d2.y * (p.x - l.x)) / divisor : 0.0f;
    if (divisor != 0.0f && std::isfinite(t)) {
        position = p + d1 * t;
    } else {
        // No crossing: blend the bottom and top points by B.
        position = p + (q - p) * b;
    }
}

void ParticleCircleEmitter::placeParticle(int32_t index)
{
    const float angle = static_cast<float>(unitDraw() * 6.2831855f);
    // The distance follows the draw directly, without a square root, so evenly spread draws crowd
    // births towards the centre: the inner half of the radius, a quarter of the area, gets half of
    // them.
    const float distance = static_cast<float>(unitDraw() * mRadius);
    mParticles[static_cast<size_t>(index)].position =
        Vector2<float>(std::cos(angle) * distance, std::sin(angle) * distance);
}

void ParticleBoxEmitter::load(XmlIArchive& archive)
{
    archive >> makeNvp("mRect", mRect) >> makeNvp("mRectAngle", mRectAngle);
    // Only the shape's own values are handled here; the base load does the same for its members.
    particles::sanitizeAll(mRect, mRectAngle);
    ParticleEmitter::load(archive);
}

void ParticleBoxEmitter::save(XmlOArchive& archive)
{
    archive << makeNvp("mRect", mRect) << makeNvp("mRectAngle", mRectAngle);
    ParticleEmitter::save(archive);
}

void ParticleQuadEmitter::load(XmlIArchive& archive)
{
    archive >> makeNvp("mPointLeftTop", mPointLeftTop) >> makeNvp("mPointLeftBottom", mPointLeftBottom)
            >> makeNvp("mPointRightTop", mPointRightTop) >> makeNvp("mPointRightBottom", mPointRightBottom);
    particles::sanitizeAll(mPointLeftTop, mPointLeftBottom, mPointRightTop, mPointRightBottom);
    ParticleEmitter::load(archive);
}

void ParticleQuadEmitter::save(XmlOArchive& archive)
{
    archive << makeNvp("mPointLeftTop", mPointLeftTop) << makeNvp("mPointLeftBottom", mPointLeftBottom)
            << makeNvp("mPointRightTop", mPointRightTop) << makeNvp("mPointRightBottom", mPointRightBottom);
    ParticleEmitter::save(archive);
}

void ParticleCircleEmitter::load(XmlIArchive& archive)
{
    archive >> makeNvp("mRadius", mRadius);
    particles::sanitize(mRadius);
    ParticleEmitter::load(archive);
}

void ParticleCircleEmitter::save(XmlOArchive& archive)
{
    archive << makeNvp("mRadius", mRadius);
    ParticleEmitter::save(archive);
}

} // namespace VX
