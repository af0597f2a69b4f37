#pragma once
// The working unit of a particle effect: a fixed pool of particle records and one sprite. It gives
// birth at a rate read from a curve over its own clock, ages its particles, colours and scales them
// from curves over each particle's life, lets its affectors move and turn them, and draws them
// (or, with tails, a ribbon behind each). The base class starts particles at mPosition; the shape
// kinds (particle_emitter_shapes.h) place newborn particles inside a shape.
//
// Ownership: the emitter owns its affectors, its pool and the pool's tails; its sprite comes from
// the sprite manager. The effect (owner) holds the emitter and sets the owner pointer.
// Files: load reads the members below by name (shape kinds read theirs first); counts are clamped
// to 0..kMaxPoolSize (kMaxTailedPoolSize with tails) and 0..kMaxTailSegments and every number to
// a finite range.
// Threads: no lock; init runs on the thread that builds the effect, update/draw/restart on the
// thread of the effect's owner. Every random draw goes through VX::rand15.
#include "core/color.h"
#include "core/serializable.h"
#include "core/vector2.h"
#include "particles/line_percent_cache.h"
#include "particles/particle.h"
#include "particles/particle_tail.h"
#include "particles/timed_value_interval.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VX {

class ParticleAffector;
class ParticleFX;
class Sprite;

class ParticleEmitter : public Serializable {
public:
    // Pools never grow past this many records (fewer with tails, which cost a segment ring per
    // record); larger counts from files are clamped at load.
    static constexpr int32_t kMaxPoolSize = 16384;
    static constexpr int32_t kMaxTailedPoolSize = 256;
    // Tails never get more segments than this.
    static constexpr int32_t kMaxTailSegments = 64;

    ParticleEmitter();
    // Copies the serialized members (curves deep), the tail set-up, the live cap and enabled; the
    // affectors are copied through the object factory keeping their classes. The copy has no pool
    // and no owner until init.
    ParticleEmitter(const ParticleEmitter& other);
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;
    ~ParticleEmitter() override;

    void load(XmlIArchive& archive) override;
    void save(XmlOArchive& archive) override;

    // Builds the pool (mMaxParticlesCount records), the sprite, attaches the affectors, restarts.
    virtual void init();
    virtual std::string getClassName() const { return "ParticleEmitter"; }
    // Writes the start position of a newborn particle; the base keeps mPosition.
    virtual void placeParticle(int32_t index) { (void)index; }
    // Follows mMaxParticlesCount, keeping the first records; a negative count is refused.
    virtual void resizePool();

    void update(float dt);
    // Draws every live particle with the sprite (or its tail) at offset + position; nothing
    // without a sprite or while disabled.
    void draw(const Vector2<float>& offset);
    void restart();
    // Not looped, clock at or past mEmitterLifeTime and no particle alive.
    bool isDead() const;
    void setEmitCoef(float coefficient) { mEmitCoef = coefficient; }
    void setAlpha(float multiplier) { mAlpha = multiplier; }
    float getAlpha() const { return mAlpha; }
    float getEmitCoef() const { return mEmitCoef; }

    // trunc(time x 100 / mEmitterLifeTime), or trunc(time x 10) without a positive life time.
    int32_t emitterTimePercent() const;
    // trunc(100 x age / (age + remaining life)); 0 when both are 0.
    static int32_t lifePercent(const Particle& p);
    // The particle's alpha scaled by the alpha multiplier, as drawn.
    Color drawnColor(const Particle& p) const;

    std::vector<Particle>& particles() { return mParticles; }
    const std::vector<Particle>& particles() const { return mParticles; }
    int32_t getLiveCount() const { return mLiveCount; }
    float getTime() const { return mTime; }
    float getBirthAccumulator() const { return mBirthAccumulator; }
    ParticleFX* getOwner() const { return mOwner; }
    void setOwner(ParticleFX* owner) { mOwner = owner; }
    Sprite* getSprite() const { return mSprite; }
    const ParticleTailParams& tailParams() const { return mTail; }
    // The owner's position, or (0, 0) without an owner.
    Vector2<float> ownerPosition() const;

    // Serialized members (file order: shape members first, then these).
    std::vector<ParticleAffector*> mParticleAffectors;  // owned
    int32_t mMinParticlesCount = 0;
    int32_t mMaxParticlesCount = 0;
    Vector2<float> mPosition{0.0f, 0.0f};
    TimedValueInterval<float> mEmitRate;
    std::string mSpriteFileName;
    std::string mSpriteTableName;
    TimedValueInterval<float> mInitialLifeTime;
    TimedValueInterval<Color> mParticleColor;
    TimedValueInterval<float> mInitialScaleX;
    TimedValueInterval<float> mInitialScaleY;
    float mEmitterLifeTime = 0.0f;
    bool mLooped = false;
    float mEmitterDelay = 0.0f;
    int32_t mBlendMode = 0;
    bool mGlobalCoords = false;
    bool mUseTails = false;
    // mHeadSizeTex, mHeadSize, mMaxSegments, mFadeSpeed, mMinDistSegments and the tail frame.
    ParticleTailParams mTail;

    // Written directly by owners.
    int32_t mLiveCap = -1;  // a second bound on the live count when not negative
    bool mEnabled = true;

protected:
    // Births for this update; never more than one pass over the free records.
    void emit(float dt);
    void initParticle(int32_t index);
    void updateParticles(float dt);
    // Clamps the tail segment count and sizes the tails' ring for it.
    void sizeTailRing();
    void setupTails();
    // The first free record at or after `from`; -1 when there is none.
    int32_t findFreeParticle(int32_t from = 0) const;
    // Clamps mMaxParticlesCount and the tail segment count into the supported range.
    void clampCounts();
    int32_t maxPoolSize() const { return mUseTails ? kMaxTailedPoolSize : kMaxPoolSize; }
    void giveTail(Particle& p);
    // The copy constructor's member copy (shape kinds copy their own members after it).
    void copyMembersFrom(const ParticleEmitter& other);

    // Sprite handling (particle_emitter_sprite.cpp).
    void createSprite();
    void cloneSpriteFrom(Sprite& source);
    void releaseSprite();
    void resetSpriteVertices();
    // The tail frame from the sprite's frame 0 (all 0 without a sprite frame).
    void takeTailFrame();

    std::vector<Particle> mParticles;
    int32_t mLiveCount = 0;
    Sprite* mSprite = nullptr;
    float mEmitCoef = 1.0f;
    float mTime = 0.0f;
    ParticleFX* mOwner = nullptr;
    int32_t mAppliedMaxSegments = 0;
    float mAlpha = 1.0f;
    float mBirthAccumulator = 0.0f;
    // The colour and scale curves at whole life percents (not copied: a copy works them out anew).
    LinePercentCache<Color> mColorByPercent;
    LinePercentCache<float> mScaleXByPercent;
    LinePercentCache<float> mScaleYByPercent;
};

} // namespace VX
