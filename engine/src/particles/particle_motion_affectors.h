#pragma once
// The affectors that move particles: constant-acceleration gravity along a direction, attraction
// to the emitter origin, straight-line motion, and heading-and-speed curves over a particle's life.
// Curves over the emitter's clock (T_em) are read once per update; curves over a particle's life
// (T_p) once per particle. Default constructors give what the object factory's creators give:
// gravity its own values (flat 2.5 along (0, 1)), the others curves of one stated line with bounds
// 0..100 and no keys.
#include "particles/particle_affector.h"
#include "particles/timed_value_interval.h"

namespace VX {

struct GravityRecord {
    float speed = 0.0f;
};

class ParticleGravityAffector : public ParticleRecordAffector<GravityRecord> {
public:
    ParticleGravityAffector();
    ParticleGravityAffector(const ParticleGravityAffector& other) = default;
    void update(float dt) override;
    void initParticle(int32_t index) override;
    std::string getClassName() const override { return "ParticleGravityAffector"; }
    void load(XmlIArchive& archive) override;
    void save(XmlOArchive& archive) override;

    TimedValueInterval<float> mForce;
    Vector2<float> mDirection{0.0f, 1.0f};  // not normalised: its length scales the motion
};

struct GravityPointRecord {
    float speed = 0.0f;
    Vector2<float> center;
};

class ParticleGravityPointAffector : public ParticleRecordAffector<GravityPointRecord> {
public:
    ParticleGravityPointAffector();
    ParticleGravityPointAffector(const ParticleGravityPointAffector& other) = default;
    // Two random draws per live particle per update, in every case.
    void update(float dt) override;
    void initParticle(int32_t index) override;
    std::string getClassName() const override { return "ParticleGravityPointAffector"; }
    void load(XmlIArchive& archive) override;
    void save(XmlOArchive& archive) override;

    TimedValueInterval<float> mForce;
    float mMaxVelocity = 0.0f;  // stored and copied; the motion does not use it
};

struct LinearMovementRecord {
    Vector2<float> direction;
    float speed = 0.0f;
};

class ParticleLinearMovementAffector : public ParticleRecordAffector<LinearMovementRecord> {
public:
    ParticleLinearMovementAffector();
    ParticleLinearMovementAffector(const ParticleLinearMovementAffector& other) = default;
    void update(float dt) override;
    // One draw: the direction lies on the segment from mMinVal to mMaxVal.
    void initParticle(int32_t index) override;
    std::string getClassName() const override { return "ParticleLinearMovementAffector"; }
    void load(XmlIArchive& archive) override;
    void save(XmlOArchive& archive) override;

    ValueRange<Vector2<float>> mInitialDirection;
    TimedValueInterval<float> mInitialVelocity;
};

struct GraphicMoveRecord {
    float angle = 0.0f;
};

class ParticleGraphicMoveAffector : public ParticleRecordAffector<GraphicMoveRecord> {
public:
    ParticleGraphicMoveAffector();
    ParticleGraphicMoveAffector(const ParticleGraphicMoveAffector& other) = default;
    void update(float dt) override;
    void initParticle(int32_t index) override;
    std::string getClassName() const override { return "ParticleGraphicMoveAffector"; }
    void load(XmlIArchive& archive) override;
    void save(XmlOArchive& archive) override;

    TimedValueInterval<float> mAngleGraphic;     // degrees, added to the particle's angle
    TimedValueInterval<float> mVelocityGraphic;  // units per second
};

// A curve with one stated line, the bounds 0..100 and no keys.
void declareCreatorCurve(TimedValueInterval<float>& curve);

} // namespace VX
