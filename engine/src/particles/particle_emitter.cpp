/*
 * Runs a particle pool from set-up to its per-frame step. init builds the records, attaches the
 * affectors and ends in restart; each update then advances the clock, gives birth, ages and
 * colours the live records, and last lets the affectors move them. A birth takes a free record
 * through initParticle, the shape's placeParticle and the affectors' initParticle, and only then
 * shifts it to world coordinates if those are in use. updateParticles also applies changes to the
 * public counts, and it recounts mLiveCount, which births themselves do not raise.
 */
#include "particles/particle_emitter.h"

#include "core/log_system.h"
#include "core/object_factory.h"
#include "core/xml_iarchive.h"
#include "core/xml_oarchive.h"
#include "particles/particle_affector.h"
#include "particles/particle_file_values.h"
#include "particles/particle_fx.h"
#include "particles/particle_random.h"

#include <algorithm>
#include <cmath>

namespace VX {

using particles::truncToInt;

namespace {

// A curve as the object factory's creators leave it: one line stated, bounds 0..100, no keys.
template <class T>
void declareOneLine(TimedValueInterval<T>& curve, T minValue, T maxValue)
{
    curve.mLinesCount = 1;
    curve.mMinValue = minValue;
    curve.mMaxValue = maxValue;
    curve.clearLines();
}

} // namespace

ParticleEmitter::ParticleEmitter()
{
    declareOneLine(mEmitRate, 0.0f, 100.0f);
    declareOneLine(mInitialLifeTime, 0.0f, 100.0f);
    declareOneLine(mParticleColor, Color(), Color::fromBytes(255, 255, 255, 255));
    declareOneLine(mInitialScaleX, 0.0f, 100.0f);
    declareOneLine(mInitialScaleY, 0.0f, 100.0f);
}

// The sprite is cloned, not shared, because each emitter releases its own in the destructor.
ParticleEmitter::ParticleEmitter(const ParticleEmitter& other) : Serializable()
{
    copyMembersFrom(other);
    if (other.mSprite)
        cloneSpriteFrom(*other.mSprite);
    ObjectFactory* factory = ObjectFactory::getSingletonPtr();
    // Without a factory each affector becomes a plain base one, whose update does nothing. Such a
    // copy still points at the source emitter until init attaches it to this one.
    for (const ParticleAffector* affector : other.mParticleAffectors) {
        mParticleAffectors.push_back(factory ? factory->createCopy<ParticleAffector>(*affector)
                                             : new ParticleAffector(*affector));
    }
}

ParticleEmitter::~ParticleEmitter()
{
    for (ParticleAffector* affector : mParticleAffectors)
        delete affector;
    releaseSprite();
}

// Clock, pool, owner, alpha multiplier and emit coefficient stay at their defaults. A new
// serialized member has to be added here as well as in load and save, or copies fall back to its
// default.
void ParticleEmitter::copyMembersFrom(const ParticleEmitter& other)
{
    mMinParticlesCount = other.mMinParticlesCount;
    mMaxParticlesCount = other.mMaxParticlesCount;
    mPosition = other.mPosition;
    mEmitRate = other.mEmitRate;
    mSpriteFileName = other.mSpriteFileName;
    mSpriteTableName = other.mSpriteTableName;
    mInitialLifeTime = other.mInitialLifeTime;
    mParticleColor = other.mParticleColor;
    mInitialScaleX = other.mInitialScaleX;
    mInitialScaleY = other.mInitialScaleY;
    mEmitterLifeTime = other.mEmitterLifeTime;
    mLooped = other.mLooped;
    mEmitterDelay = other.mEmitterDelay;
    mBlendMode = other.mBlendMode;
    mGlobalCoords = other.mGlobalCoords;
    mUseTails = other.mUseTails;
    mTail = other.mTail;
    mLiveCap = other.mLiveCap;
    mEnabled = other.mEnabled;
}

// With a life time of 4, a clock of 1 gives 25. Without a positive life time a clock of 10 reaches
// 100, and the result goes on growing past it.
int32_t ParticleEmitter::emitterTimePercent() const
{
    if (mEmitterLifeTime > 0.0f)
        return truncToInt(mTime * 100.0f / mEmitterLifeTime);
    return truncToInt(mTime * 10.0f);
}

int32_t ParticleEmitter::lifePercent(const Particle& p)
{
    // Age and remaining life move by the same dt in opposite directions, so their sum stays the
    // life given at birth: age 0.5 with 1.5 left is 25. In the step where a particle dies the
    // remaining life can be negative, and the result then passes 100.
    const float whole = p.age + p.remainingLife;
    if (whole == 0.0f)
        return 0;
    return truncToInt(100.0f * p.age / whole);
}

// p.color is only read, so the multiplier does not build up from frame to frame. An alpha of 255
// with a multiplier of 0.5 gives 127.5, drawn as 127.
Color ParticleEmitter::drawnColor(const Particle& p) const
{
    const float alpha = (static_cast<float>(p.color.a()) / 255.0f) * 255.0f * mAlpha;
    const uint32_t a = static_cast<uint32_t>(truncToInt(alpha)) & 0xFFu;
    return Color((p.color.argb & 0x00FFFFFFu) | (a << 24));
}

Vector2<float> ParticleEmitter::ownerPosition() const
{
    return mOwner ? mOwner->mPosition : Vector2<float>(0.0f, 0.0f);
}

// The pool bound depends on mUseTails, so that flag must be set before this runs: a count of 1000
// stays 1000 without tails and becomes 256 with them.
void ParticleEmitter::clampCounts()
{
    mMaxParticlesCount = std::clamp(mMaxParticlesCount, 0, maxPoolSize());
    mTail.mMaxSegments = std::clamp(mTail.mMaxSegments, 0, kMaxTailSegments);
}

void ParticleEmitter::load(XmlIArchive& archive)
{
    // The list holds owning raw pointers, so the old affectors are deleted before the archive
    // reads new ones into it.
    for (ParticleAffector* affector : mParticleAffectors)
        delete affector;
    mParticleAffectors.clear();
    // The tail values lie flat among the emitter's own names, in the same order as save writes
    // them.
    archive >> makeNvp("mMinParticlesCount", mMinParticlesCount) >> makeNvp("mMaxParticlesCount", mMaxParticlesCount)
            >> makeNvp("mPosition", mPosition) >> makeNvp("mEmitRate", mEmitRate)
            >> makeNvp("mSpriteFileName", mSpriteFileName) >> makeNvp("mSpriteTableName", mSpriteTableName)
            >> makeNvp("mInitialLifeTime", mInitialLifeTime) >> makeNvp("mParticleColor", mParticleColor)
            >> makeNvp("mInitialScaleX", mInitialScaleX) >> makeNvp("mInitialScaleY", mInitialScaleY)
            >> makeNvp("mParticleAffectors", mParticleAffectors) >> makeNvp("mEmitterLifeTime", mEmitterLifeTime)
            >> makeNvp("mLooped", mLooped) >> makeNvp("mEmitterDelay", mEmitterDelay) >> makeNvp("mBlendMode", mBlendMode)
            >> makeNvp("mGlobalCoords", mGlobalCoords) >> makeNvp("mUseTails", mUseTails)
            >> makeNvp("mHeadSizeTex", mTail.mHeadSizeTex) >> makeNvp("mMaxSegments", mTail.mMaxSegments)
            >> makeNvp("mFadeSpeed", mTail.mFadeSpeed) >> makeNvp("mMinDistSegments", mTail.mMinDistSegments)
            >> makeNvp("mHeadSize", mTail.mHeadSize);
    particles::sanitizeAll(mPosition, mEmitterLifeTime, mEmitterDelay, mTail.mHeadSizeTex, mTail.mFadeSpeed,
                           mTail.mMinDistSegments, mTail.mHeadSize);
    const int32_t count = mMaxParticlesCount;
    const int32_t segments = mTail.mMaxSegments;
    clampCounts();
    if (count != mMaxParticlesCount || segments != mTail.mMaxSegments)
        logMessage("WARNING: Particle emitter: mMaxParticlesCount %i and mMaxSegments %i out of range; using %i and %i",
                   count, segments, mMaxParticlesCount, mTail.mMaxSegments);
}

void ParticleEmitter::save(XmlOArchive& archive)
{
    archive << makeNvp("mMinParticlesCount", mMinParticlesCount) << makeNvp("mMaxParticlesCount", mMaxParticlesCount)
            << makeNvp("mPosition", mPosition) << makeNvp("mEmitRate", mEmitRate)
            << makeNvp("mSpriteFileName", mSpriteFileName) << makeNvp("mSpriteTableName", mSpriteTableName)
            << makeNvp("mInitialLifeTime", mInitialLifeTime) << makeNvp("mParticleColor", mParticleColor)
            << makeNvp("mInitialScaleX", mInitialScaleX) << makeNvp("mInitialScaleY", mInitialScaleY)
            << makeNvp("mParticleAffectors", mParticleAffectors) << makeNvp("mEmitterLifeTime", mEmitterLifeTime)
            << makeNvp("mLooped", mLooped) << makeNvp("mEmitterDelay", mEmitterDelay) << makeNvp("mBlendMode", mBlendMode)
            << makeNvp("mGlobalCoords", mGlobalCoords) << makeNvp("mUseTails", mUseTails)
            << makeNvp("mHeadSizeTex", mTail.mHeadSizeTex) << makeNvp("mMaxSegments", mTail.mMaxSegments)
            << makeNvp("mFadeSpeed", mTail.mFadeSpeed) << makeNvp("mMinDistSegments", mTail.mMinDistSegments)
            << makeNvp("mHeadSize", mTail.mHeadSize);
}

void ParticleEmitter::init()
{
    // The counts are public and may have changed since load; a negative one would turn into a huge
    // size in the resize below.
    clampCounts();
    mParticles.clear();
    mParticles.resize(static_cast<size_t>(mMaxParticlesCount));
    // A copied emitter may already hold a cloned sprite, which is kept.
    if (!mSprite && !mSpriteFileName.empty() && !mSpriteTableName.empty())
        createSprite();
    for (ParticleAffector* affector : mParticleAffectors)
        affector->attach(this);
    restart();
}

void ParticleEmitter::update(float dt)
{
    if (!mEnabled)
        return;
    // While disabled the clock stands still too, so a disabled emitter does not run towards
    // isDead.
    mTime += dt;
    // The loop restarts at 0 and drops the overshoot. The delay therefore applies to every round:
    // with a life time of 2 and a delay of 0.5, births come between 0.5 and 2 each time.
    if (mEmitterLifeTime > 0.0f && mLooped && mTime > mEmitterLifeTime)
        mTime = 0.0f;
    // A dead owner stops births only; the particles already alive are still aged and moved below.
    if (!(mOwner && mOwner->isDead())) {
        if (mTime > mEmitterDelay && (mLooped || mTime < mEmitterLifeTime))
            emit(dt);
    }
    updateParticles(dt);
    for (ParticleAffector* affector : mParticleAffectors)
        affector->update(dt);
}

void ParticleEmitter::emit(float dt)
{
    // A negative life time skips this test, so a looped emitter with one keeps emitting.
    if (mEmitterLifeTime >= 0.0f && mTime >= mEmitterLifeTime)
        return;
    mBirthAccumulator += dt;
    const float rate = mEmitRate.getValue(emitterTimePercent()) * mEmitCoef;
    // Time between births: a rate of 50 gives 0.02, so an accumulator of 0.05 yields two births
    // and keeps about 0.01 for the next update. A rate of zero or less gets an interval too long
    // to come due in practice.
    const float interval = rate > 0.0f ? 1.0f / rate : 100000000000.0f;
    // No record dies during these births, so each search may start past the last record taken:
    // the first free record is found without rescanning the taken ones.
    int32_t searchFrom = 0;
    while (mBirthAccumulator > interval) {
        if (mLiveCount >= mMaxParticlesCount || (mLiveCap >= 0 && mLiveCount >= mLiveCap)) {
            // The saved time is dropped at the limit, so no burst of overdue births follows when
            // records become free.
            mBirthAccumulator = 0.0f;
            return;
        }
        const int32_t index = findFreeParticle(searchFrom);
        if (index < 0) {
            // Every record is taken: the remaining passes could only subtract intervals, so do
            // that at once instead of scanning the full pool once per interval.
            const float rest = std::fmod(mBirthAccumulator, interval);
            // The loop stops at an accumulator equal to the interval, so repeated subtraction ends
            // above 0. With 0.75 and an interval of 0.25 it would end at 0.25, while fmod gives 0.
            mBirthAccumulator = rest > 0.0f ? rest : interval;
            return;
        }
        searchFrom = index + 1;
        initParticle(index);
        placeParticle(index);
        for (ParticleAffector* affector : mParticleAffectors)
            affector->initParticle(index);
        if (mGlobalCoords) {
            Particle& p = mParticles[static_cast<size_t>(index)];
            // The world position is fixed here, after the affectors saw the local one; later moves
            // of the emitter or owner do not carry the particle along.
            p.position += mPosition;
            p.position += ownerPosition();
        }
        // An interval too small to change the accumulator keeps the loop going only until the
        // pool is full: every pass takes a free record or returns.
        mBirthAccumulator -= interval;
    }
}

int32_t ParticleEmitter::findFreeParticle(int32_t from) const
{
    // A start past the end gives -1, which is what emit meets after taking the last record.
    for (size_t i = static_cast<size_t>(std::max(from, 0)); i < mParticles.size(); ++i) {
        if (mParticles[i].dead)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Colour and scale are left as they were, since updateParticles sets them later in the same
// update. The tail is emptied so that a reused record does not continue the trail of its previous
// particle.
void ParticleEmitter::initParticle(int32_t index)
{
    Particle& p = mParticles[static_cast<size_t>(index)];
    p.dead = false;
    p.remainingLife = mInitialLifeTime.getValue(emitterTimePercent());
    p.age = 0.0f;
    p.position = mPosition;
    p.angle = 0.0f;
    if (mUseTails && p.tail) {
        p.tail->count = 0;
        p.tail->head = 0;
    }
}

void ParticleEmitter::updateParticles(float dt)
{
    // Owners may write mMaxParticlesCount directly; the pool follows it here, before the records
    // are walked.
    if (static_cast<int32_t>(mParticles.size()) != mMaxParticlesCount)
        resizePool();
    if (mUseTails && mAppliedMaxSegments != mTail.mMaxSegments)
        setupTails();

    // Curves without lines (missing from a file) read as opaque white and scale 1.
    const bool colorCurve = mParticleColor.hasLines();
    const bool scaleXCurve = mInitialScaleX.hasLines();
    const bool scaleYCurve = mInitialScaleY.hasLines();
    const Vector2<float> frameOffset = mPosition + ownerPosition();
    // follow has to come before the reads in the loop, because at returns kept values without
    // comparing the keys.
    mColorByPercent.follow(mParticleColor);
    mScaleXByPercent.follow(mInitialScaleX);
    mScaleYByPercent.follow(mInitialScaleY);

    mLiveCount = 0;
    for (Particle& p : mParticles) {
        if (p.dead)
            continue;
        // A particle born in this update is aged by the whole dt at once, so one whose life is no
        // longer than dt dies in the same update.
        p.age += dt;
        p.remainingLife -= dt;
        const int32_t t = lifePercent(p);
        p.color = colorCurve ? mColorByPercent.at(mParticleColor, t) : Color::fromBytes(255, 255, 255, 255);
        p.scale.x = scaleXCurve ? mScaleXByPercent.at(mInitialScaleX, t) : 1.0f;
        p.scale.y = scaleYCurve ? mScaleYByPercent.at(mInitialScaleY, t) : 1.0f;
        if (p.remainingLife <= 0.0f)
            p.dead = true;
        if (mUseTails && p.tail) {
            p.tail->halfWidth = p.scale.y * mTail.frameHeight;
            // Tails are fed positions with the emitter and owner offset included; global particles
            // have carried it since birth. The affectors run later, so their moves reach the tail
            // one update afterwards.
            p.tail->update(dt, mGlobalCoords ? p.position : p.position + frameOffset);
        }
        if (!p.dead)
            ++mLiveCount;
    }
    mAppliedMaxSegments = mTail.mMaxSegments;
}

void ParticleEmitter::sizeTailRing()
{
    mTail.mMaxSegments = std::clamp(mTail.mMaxSegments, 0, kMaxTailSegments);
    // The ring is always 7 larger than the segment count, so the limit of 64 gives 71.
    mTail.ringSize = mTail.mMaxSegments + 7;
}

void ParticleEmitter::setupTails()
{
    // The ring size must be settled before init is handed mTail.
    sizeTailRing();
    for (Particle& p : mParticles) {
        if (p.tail)
            p.tail->init(mSprite, &mTail);
    }
}

void ParticleEmitter::restart()
{
    mTime = 0.0f;
    mBirthAccumulator = 0.0f;
    resetSpriteVertices();
    if (mUseTails) {
        // Particle::reset keeps the tail, so its contents are emptied here.
        for (Particle& p : mParticles) {
            if (p.tail) {
                p.tail->count = 0;
                p.tail->head = 0;
            }
        }
    }
    for (Particle& p : mParticles)
        p.reset();
    if (mUseTails) {
        // The frame and ring size go into mTail first, because giveTail passes it to each new
        // tail.
        takeTailFrame();
        sizeTailRing();
        for (Particle& p : mParticles)
            giveTail(p);
    } else {
        for (Particle& p : mParticles)
            p.tail.reset();
    }
    mLiveCount = 0;
    // With every record dead this step ages nothing, but it applies changed pool and segment
    // counts and readies the curve caches.
    updateParticles(0.0f);
}

void ParticleEmitter::giveTail(Particle& p)
{
    if (p.tail)
        return;
    p.tail = std::make_unique<ParticleTail>();
    p.tail->init(mSprite, &mTail);
}

void ParticleEmitter::resizePool()
{
    if (mMaxParticlesCount < 0) {
        // The real size is written back, otherwise updateParticles would see a mismatch and come
        // here again on every step.
        mMaxParticlesCount = static_cast<int32_t>(mParticles.size());
        return;
    }
    mMaxParticlesCount = std::min(mMaxParticlesCount, maxPoolSize());
    const size_t oldSize = mParticles.size();
    // Shrinking drops the records at the end, live ones and their tails included.
    mParticles.resize(static_cast<size_t>(mMaxParticlesCount));
    // New records get their tails at once, so particles born there draw one before any restart.
    if (mUseTails) {
        for (size_t i = oldSize; i < mParticles.size(); ++i)
            giveTail(mParticles[i]);
    }
    // Affector records are indexed by pool slot, so their arrays must follow the pool.
    for (ParticleAffector* affector : mParticleAffectors)
        affector->resize(mMaxParticlesCount);
}

bool ParticleEmitter::isDead() const
{
    if (mLooped || mTime < mEmitterLifeTime)
        return false;
    // An empty pool counts as all dead, so such an emitter ends as soon as its clock reaches the
    // life time.
    return std::all_of(mParticles.begin(), mParticles.end(), [](const Particle& p) { return p.dead; });
}

} // namespace VX
