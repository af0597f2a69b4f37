/*
 * Turns particles in three ways: one affector swings the position round a centre, one adds to the
 * sprite's angle, and one sets that angle from the latest movement. initParticle stores the
 * particle's own values in a record, and update applies them to the live particles. The spin adds
 * to p.angle while the facing turn overwrites it once the particle has moved, so their order
 * within an emitter decides what is seen.
 */
#include "particles/particle_rotation_affectors.h"

#include "core/xml_iarchive.h"
#include "core/xml_oarchive.h"
#include "particles/particle_file_values.h"

#include "particles/particle_motion_affectors.h"
#include "particles/particle_random.h"

#include <cmath>

namespace VX {

using particles::rangeDraw;

ParticleRotateAffector::ParticleRotateAffector() { declareCreatorCurve(mInitialAngleVelocity); }

void ParticleRotateAffector::initParticle(int32_t index)
{
    RotateRecord& r = mRecords[static_cast<size_t>(index)];
    r.angularVelocity = mInitialAngleVelocity.getValue(emitterTimePercent());
    // Used only with global coordinates. It is fixed at birth, so a particle keeps circling the
    // place where the emitter stood then.
    r.center = mEmitter ? mEmitter->mPosition + mEmitter->ownerPosition() : Vector2<float>();
    // Both bounds default to 0, which gives a coefficient of 0 and no orbit until they are set.
    r.coefficient = rangeDraw(mInitialRotateCoeffMin, mInitialRotateCoeffMax);
}

void ParticleRotateAffector::update(float dt)
{
    const bool global = mEmitter && mEmitter->mGlobalCoords;
    forEachLive([&](Particle& p, RotateRecord& r, int32_t) {
        // Radians for this step: velocity 2, dt 0.1 and coefficient 0.5 give 0.1.
        const float a = r.angularVelocity * dt * r.coefficient;
        const float c = std::cos(a);
        const float s = std::sin(a);
        if (global) {
            const Vector2<float> d = p.position - r.center;
            // A plain rotation that keeps the distance to the centre: a quarter turn (c = 0, s =
            // 1) takes the offset (10, 0) to (0, 10).
            p.position = r.center + Vector2<float>(d.x * c - d.y * s, d.x * s + d.y * c);
        } else {
            const Vector2<float> d = p.position;
            p.position = Vector2<float>(d.x * c - d.y * s, d.x * s + d.y * c);
        }
    });
}

ParticleRotateSpriteAffector::ParticleRotateSpriteAffector() { declareCreatorCurve(mInitialAngleVelocity); }

void ParticleRotateSpriteAffector::initParticle(int32_t index)
{
    // Added to the angle the particle already has, not put in its place. This draw must stay ahead
    // of the coefficient's, or a seeded replay would change.
    particles()[static_cast<size_t>(index)].angle += rangeDraw(mInitialMinAngle, mInitialMaxAngle);
    mRecords[static_cast<size_t>(index)].coefficient = rangeDraw(mInitialRotateCoeffMin, mInitialRotateCoeffMax);
}

void ParticleRotateSpriteAffector::update(float dt)
{
    const float velocity = mInitialAngleVelocity.getValue(emitterTimePercent());
    // All particles share the velocity and differ by coefficient; a negative one spins the other
    // way. Velocity 90, coefficient -0.5 and dt 0.1 turn the sprite by -4.5 degrees. The angle is
    // not wrapped to 0..360.
    forEachLive([&](Particle& p, RotateSpriteRecord& r, int32_t) { p.angle += velocity * (r.coefficient * dt); });
}

void ParticleAutoRotateAffector::initParticle(int32_t index)
{
    // The particle must have been placed by now, or the first update would take its placement for
    // travel.
    mRecords[static_cast<size_t>(index)].previous = particles()[static_cast<size_t>(index)].position;
}

void ParticleAutoRotateAffector::update(float dt)
{
    (void)dt;
    forEachLive([&](Particle& p, AutoRotateRecord& r, int32_t) {
        // Covers everything that moved the particle since this affector last ran, including
        // affectors listed after it in the previous update.
        const Vector2<float> d = p.position - r.previous;
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        // A particle that has hardly moved keeps its angle, and the division below never meets a
        // zero length.
        if (length > 0.0005f) {
            const float c = d.x / length;
            // Rounding can push c just past 1 or -1, where acos would return NaN, so the ends are
            // handled apart.
            float heading = c <= -1.0f ? 3.1415927f : (c >= 1.0f ? 0.0f : std::acos(c));
            heading *= 57.295776f;
            // acos covers only 0..180 degrees, and the sign of d.y picks the half: a move of (0,
            // 1) gives 90, while (0, -1) gives 360 - 90 = 270.
            if (d.y < 0.0f)
                heading = 360.0f - heading;
            p.angle = mDiffAngle + heading;
        }
        // Moves on even when the step was too short to turn, so tiny steps do not add up to one.
        r.previous = p.position;
    });
}

void ParticleRotateAffector::load(XmlIArchive& archive)
{
    archive >> makeNvp("mInitialAngleVelocity", mInitialAngleVelocity)
            >> makeNvp("mInitialRotateCoeffMin", mInitialRotateCoeffMin)
            >> makeNvp("mInitialRotateCoeffMax", mInitialRotateCoeffMax);
    // A NaN coefficient would pass through the sine and cosine into the position.
    particles::sanitizeAll(mInitialRotateCoeffMin, mInitialRotateCoeffMax);
}

void ParticleRotateAffector::save(XmlOArchive& archive)
{
    archive << makeNvp("mInitialAngleVelocity", mInitialAngleVelocity)
            << makeNvp("mInitialRotateCoeffMin", mInitialRotateCoeffMin)
            << makeNvp("mInitialRotateCoeffMax", mInitialRotateCoeffMax);
}

void ParticleRotateSpriteAffector::load(XmlIArchive& archive)
{
    archive >> makeNvp("mInitialAngleVelocity", mInitialAngleVelocity) >> makeNvp("mInitialMinAngle", mInitialMinAngle)
            >> makeNvp("mInitialMaxAngle", mInitialMaxAngle) >> makeNvp("mInitialRotateCoeffMin", mInitialRotateCoeffMin)
            >> makeNvp("mInitialRotateCoeffMax", mInitialRotateCoeffMax);
    particles::sanitizeAll(mInitialMinAngle, mInitialMaxAngle, mInitialRotateCoeffMin, mInitialRotateCoeffMax);
}

void ParticleRotateSpriteAffector::save(XmlOArchive& archive)
{
    archive << makeNvp("mInitialAngleVelocity", mInitialAngleVelocity) << makeNvp("mInitialMinAngle", mInitialMinAngle)
            << makeNvp("mInitialMaxAngle", mInitialMaxAngle) << makeNvp("mInitialRotateCoeffMin", mInitialRotateCoeffMin)
            << makeNvp("mInitialRotateCoeffMax", mInitialRotateCoeffMax);
}

void ParticleAutoRotateAffector::load(XmlIArchive& archive)
{
    archive >> makeNvp("mDiffAngle", mDiffAngle);
    particles::sanitize(mDiffAngle);
}

void ParticleAutoRotateAffector::save(XmlOArchive& archive) { archive << makeNvp("mDiffAngle", mDiffAngle); }

} // namespace VX
