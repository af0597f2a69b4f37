/*
 * Moves live particles by adding a displacement to their position at each step, so the moves of
 * several affectors add up. What a particle needs from one step to the next, such as its speed or
 * the centre that pulls it, sits in a record under the particle's own index. initParticle fills
 * that record at birth and has to run before the first update reads it. The load methods limit the
 * plain numbers they read, because a bad one would end up in the positions.
 */
#include "particles/particle_motion_affectors.h"

#include "core/xml_iarchive.h"
#include "core/xml_oarchive.h"
#include "particles/particle_file_values.h"

#include "particles/particle_random.h"

#include <cmath>

namespace VX {

// Also used by the rotation affectors, so a change here alters the starting curves of both groups.
void declareCreatorCurve(TimedValueInterval<float>& curve)
{
    curve.mLinesCount = 1;
    curve.mMinValue = 0.0f;
    curve.mMaxValue = 100.0f;
    curve.mSingleLine = false;
    curve.clearLines();
}

namespace {

float lengthOf(const Vector2<float>& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Constant acceleration over one step: s = v dt + F dt^2 / 2, then v += F dt.
float accelerate(float& speed, float force, float dt)
{
    // The distance needs the speed from before the step, so it is taken first. Speed 10, force 5
    // and dt 0.1 give s = 1 + 0.025 = 1.025 and a new speed of 10.5. Under a constant force the
    // path does not depend on the step size, apart from rounding: from rest with force 10, two
    // steps of 0.1 cover 0.05 + 0.15, the same 0.2 as one step of 0.2.
    const float s = speed * dt + 0.5f * force * dt * dt;
    speed += force * dt;
    return s;
}

} // namespace

ParticleGravityAffector::ParticleGravityAffector() : mForce(0.0f, 5.0f, 1) {}

// Each particle starts from rest and builds up its own speed, so older ones move faster under the
// same force.
void ParticleGravityAffector::initParticle(int32_t index) { mRecords[static_cast<size_t>(index)].speed = 0.0f; }

void ParticleGravityAffector::update(float dt)
{
    const float force = mForce.getValue(emitterTimePercent());
    forEachLive([&](Particle& p, GravityRecord& r, int32_t) { p.position += mDirection * accelerate(r.speed, force, dt); });
}

ParticleGravityPointAffector::ParticleGravityPointAffector() { declareCreatorCurve(mForce); }

void ParticleGravityPointAffector::initParticle(int32_t index)
{
    GravityPointRecord& r = mRecords[static_cast<size_t>(index)];
    r.speed = 0.0f;
    r.center = Vector2<float>(0.0f, 0.0f);
    // Local positions are measured from the emitter, so their centre is (0, 0). Global ones need
    // the emitter's place in the world, taken at birth: moving the emitter later does not shift
    // the pull on particles already born.
    if (mEmitter && mEmitter->mGlobalCoords)
        r.center = mEmitter->mPosition + mEmitter->ownerPosition();
}

void ParticleGravityPointAffector::update(float dt)
{
    const float force = mForce.getValue(emitterTimePercent());
    forEachLive([&](Particle& p, GravityPointRecord& r, int32_t) {
        Vector2<float> d = r.center - p.position;
        d.normalize();
        // Maps 0..32767 onto -1..1. Both draws happen even when the direction is known, so their
        // number does not depend on where the particle is and a seeded replay stays in step. The
        // named locals fix x before y; as constructor arguments the two calls could run in either
        // order.
        const float qx = 2.0f * float(rand15()) / 32767.0f - 1.0f;
        const float qy = 2.0f * float(rand15()) / 32767.0f - 1.0f;
        Vector2<float> q(qx, qy);
        q.normalize();
        // On the centre itself there is no direction: a random one takes over.
        const float w = lengthOf(d);
        Vector2<float> u = d * w + q * (1.0f - w);
        u.normalize();
        p.position += u * accelerate(r.speed, force, dt);
    });
}

ParticleLinearMovementAffector::ParticleLinearMovementAffector() { declareCreatorCurve(mInitialVelocity); }

void ParticleLinearMovementAffector::initParticle(int32_t index)
{
    LinearMovementRecord& r = mRecords[static_cast<size_t>(index)];
    // One t serves both components: from (0, 0) to (2, 4), t = 0.5 gives (1, 2). The result is not
    // normalised, so its length scales the speed.
    const float t = static_cast<float>(particles::unitDraw());
    const Vector2<float>& lo = mInitialDirection.mMinVal;
    const Vector2<float>& hi = mInitialDirection.mMaxVal;
    r.direction = lo + (hi - lo) * t;
    // Read at the emitter's time of birth and then kept, so later parts of the curve affect only
    // particles born later.
    r.speed = mInitialVelocity.getValue(emitterTimePercent());
}

void ParticleLinearMovementAffector::update(float dt)
{
    forEachLive([&](Particle& p, LinearMovementRecord& r, int32_t) { p.position += (r.direction * r.speed) * dt; });
}

ParticleGraphicMoveAffector::ParticleGraphicMoveAffector()
{
    declareCreatorCurve(mAngleGraphic);
    declareCreatorCurve(mVelocityGraphic);
}

void ParticleGraphicMoveAffector::initParticle(int32_t index)
{
    mRecords[static_cast<size_t>(index)].angle = static_cast<float>(rand15() % 360);
}

void ParticleGraphicMoveAffector::update(float dt)
{
    forEachLive([&](Particle& p, GraphicMoveRecord& r, int32_t) {
        const int32_t t = ParticleEmitter::lifePercent(p);
        const float v = mVelocityGraphic.getValue(t) * dt;
        r.angle = mAngleGraphic.getValue(t);
        // The curve value is added afresh to the particle's angle at each step and does not build
        // up: angle 30 and curve 45 give 75 each time. The sum goes back into p.angle only from
        // 100 percent of life on.
        const float heading = r.angle + p.angle;
        if (t >= 100) {
            p.angle = heading;
            r.angle = heading;
        }
        p.position += rotatePointAround(Vector2<float>(v, 0.0f), heading, 0.0f, 0.0f);
    });
}

template <class T>
void ValueRange<T>::load(XmlIArchive& archive)
{
    archive >> makeNvp("mMinVal", mMinVal) >> makeNvp("mMaxVal", mMaxVal);
    particles::sanitizeAll(mMinVal, mMaxVal);
}

template <class T>
void ValueRange<T>::save(XmlOArchive& archive)
{
    archive << makeNvp("mMinVal", mMinVal) << makeNvp("mMaxVal", mMaxVal);
}

// The bodies of load and save are visible only in this source file, so a range of another type
// needs its own line here to link, and a sanitize overload for that type.
template struct ValueRange<Vector2<float>>;

void ParticleGravityAffector::load(XmlIArchive& archive)
{
    archive >> makeNvp("mForce", mForce) >> makeNvp("mDirection", mDirection);
    // A NaN left in here would reach the particle positions at the next update and stay there.
    particles::sanitize(mDirection);
}

void ParticleGravityAffector::save(XmlOArchive& archive)
{
    archive << makeNvp("mForce", mForce) << makeNvp("mDirection", mDirection);
}

void ParticleGravityPointAffector::load(XmlIArchive& archive)
{
    archive >> makeNvp("mForce", mForce) >> makeNvp("mMaxVelocity", mMaxVelocity);
    particles::sanitize(mMaxVelocity);
}

void ParticleGravityPointAffector::save(XmlOArchive& archive)
{
    archive << makeNvp("mForce", mForce) << makeNvp("mMaxVelocity", mMaxVelocity);
}

void ParticleLinearMovementAffector::load(XmlIArchive& archive)
{
    // The direction range limits its own values in ValueRange::load, so no sanitize call follows.
    archive >> makeNvp("mInitialDirection", mInitialDirection) >> makeNvp("mInitialVelocity", mInitialVelocity);
}

void ParticleLinearMovementAffector::save(XmlOArchive& archive)
{
    archive << makeNvp("mInitialDirection", mInitialDirection) << makeNvp("mInitialVelocity", mInitialVelocity);
}

void ParticleGraphicMoveAffector::load(XmlIArchive& archive)
{
    archive >> makeNvp("mAngleGraphic", mAngleGraphic) >> makeNvp("mVelocityGraphic", mVelocityGraphic);
}

void ParticleGraphicMoveAffector::save(XmlOArchive& archive)
{
    archive << makeNvp("mAngleGraphic", mAngleGraphic) << makeNvp("mVelocityGraphic", mVelocityGraphic);
}

} // namespace VX
