#pragma once
// The affectors that turn particles: an orbit of the position about the emitter origin (radians
// per second, sampled once at birth), a spin of the drawn sprite (degrees per second, sampled every
// update) and a turn of the sprite to face the direction of travel. Default constructors give
// what the object factory's creators give: curves of one stated line, bounds 0..100, no keys.
#include "particles/particle_affector.h"
#include "particles/timed_value_interval.h"

namespace VX {

struct RotateRecord {
    float angularVelocity = 0.0f;
    Vector2<float> center;
    float coefficient = 1.0f;
};

class ParticleRotateAffector : public ParticleRecordAffector<RotateRecord> {
public:
    ParticleRotateAffector();
    ParticleRotateAffector(const ParticleRotateAffector& other) = default;
    void update(float dt) override;
    // One draw: the coefficient between the two bounds.
    void initParticle(int32_t index) override;
    std::string getClassName() const override { return "ParticleRotateAffector"; }
    void load(XmlIArchive& archive) override;
    void save(XmlOArchive& archive) override;

    TimedValueInterval<float> mInitialAngleVelocity;  // radians per second
    float mInitialRotateCoeffMin = 0.0f;
    float mInitialRotateCoeffMax = 0.0f;
};

struct RotateSpriteRecord {
    float coefficient = 1.0f;
};

class ParticleRotateSpriteAffector : public ParticleRecordAffector<RotateSpriteRecord> {
public:
    ParticleRotateSpriteAffector();
    ParticleRotateSpriteAffector(const ParticleRotateSpriteAffector& other) = default;
    void update(float dt) override;
    // Two draws: the start angle, then the coefficient.
    void initParticle(int32_t index) override;
    std::string getClassName() const override { return "ParticleRotateSpriteAffector"; }
    void load(XmlIArchive& archive) override;
    void save(XmlOArchive& archive) override;

    TimedValueInterval<float> mInitialAngleVelocity;  // degrees per second
    float mInitialMinAngle = 0.0f;
    float mInitialMaxAngle = 0.0f;
    float mInitialRotateCoeffMin = 0.0f;
    float mInitialRotateCoeffMax = 0.0f;
};

struct AutoRotateRecord {
    Vector2<float> previous;
};

class ParticleAutoRotateAffector : public ParticleRecordAffector<AutoRotateRecord> {
public:
    ParticleAutoRotateAffector() = default;
    ParticleAutoRotateAffector(const ParticleAutoRotateAffector& other) = default;
    // Sees the moves of affectors listed before it in the same update.
    void update(float dt) override;
    void initParticle(int32_t index) override;
    std::string getClassName() const override { return "ParticleAutoRotateAffector"; }
    void load(XmlIArchive& archive) override;
    void save(XmlOArchive& archive) override;

    float mDiffAngle = 0.0f;  // degrees between the artwork and the direction of travel
};

} // namespace VX
