#pragma once
// The four emitter shapes: where a newborn particle starts, in the emitter's own frame (origin =
// the emitter's mPosition). Point: the origin. Box: a rectangle turned by mRectAngle degrees about
// the origin. Quad: the crossing of two lines across a quadrilateral. Circle: a random angle and a
// uniform distance up to mRadius (so particles crowd toward the centre).
// Each placement draws from VX::rand15 in a fixed order: box x then y, quad A then B, circle
// angle then distance.
#include "core/rect.h"
#include "particles/particle_emitter.h"

namespace VX {

class ParticlePointEmitter : public ParticleEmitter {
public:
    ParticlePointEmitter() = default;
    ParticlePointEmitter(const ParticlePointEmitter& other) = default;
    std::string getClassName() const override { return "ParticlePointEmitter"; }
    void placeParticle(int32_t index) override;
};

class ParticleBoxEmitter : public ParticleEmitter {
public:
    ParticleBoxEmitter() = default;
    ParticleBoxEmitter(const ParticleBoxEmitter& other) = default;
    std::string getClassName() const override { return "ParticleBoxEmitter"; }
    void load(XmlIArchive& archive) override;
    void save(XmlOArchive& archive) override;
    void placeParticle(int32_t index) override;

    Rect mRect;
    float mRectAngle = 0.0f;  // degrees, about the emitter origin
};

class ParticleQuadEmitter : public ParticleEmitter {
public:
    ParticleQuadEmitter() = default;
    ParticleQuadEmitter(const ParticleQuadEmitter& other) = default;
    std::string getClassName() const override { return "ParticleQuadEmitter"; }
    void load(XmlIArchive& archive) override;
    void save(XmlOArchive& archive) override;
    // A degenerate quadrilateral (the two lines parallel) gives the bilinear point instead.
    void placeParticle(int32_t index) override;

    Vector2<float> mPointLeftTop;
    Vector2<float> mPointLeftBottom;
    Vector2<float> mPointRightTop;
    Vector2<float> mPointRightBottom;
};

class ParticleCircleEmitter : public ParticleEmitter {
public:
    ParticleCircleEmitter() = default;
    ParticleCircleEmitter(const ParticleCircleEmitter& other) = default;
    std::string getClassName() const override { return "ParticleCircleEmitter"; }
    void load(XmlIArchive& archive) override;
    void save(XmlOArchive& archive) override;
    // A negative radius flips the direction; the points stay within |mRadius|.
    void placeParticle(int32_t index) override;

    float mRadius = 0.0f;
};

} // namespace VX
