#pragma once
// Affectors move and turn an emitter's particles; the emitter itself only ages, colours and scales
// them. An affector is attached to one emitter, told about each birth (initParticle) and updated
// once per frame after the emitter's own particle step. It keeps per-particle state in one flat
// array indexed by pool slot, allocated at attach and resize only.
//
// The emitter owns its affectors. Copies (made through the object factory) hold copies of every
// member and no per-particle records until their own attach. Used on the thread of the emitter.
#include "core/serializable.h"
#include "core/vector2.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace VX {

class ParticleEmitter;
struct Particle;

class ParticleAffector : public Serializable {
public:
    ParticleAffector() = default;
    // Keeps only the emitter pointer: the copy of an affector whose class the factory cannot name.
    ParticleAffector(const ParticleAffector& other) : Serializable(), mEmitter(other.mEmitter) {}
    ParticleAffector& operator=(const ParticleAffector&) = delete;
    ~ParticleAffector() override = default;

    // The base has no members; the concrete affectors read and write theirs in file order.
    void load(XmlIArchive& archive) override { (void)archive; }
    void save(XmlOArchive& archive) override { (void)archive; }

    virtual void update(float dt) { (void)dt; }
    virtual void initParticle(int32_t index) { (void)index; }
    virtual void attach(ParticleEmitter* emitter) { mEmitter = emitter; }
    virtual void resize(int32_t count) { (void)count; }
    virtual std::string getClassName() const { return "ParticleAffector"; }

    ParticleEmitter* getEmitter() const { return mEmitter; }

protected:
    // The emitter's pool, or an empty list before attach.
    std::vector<Particle>& particles() const;
    int32_t emitterTimePercent() const;

    ParticleEmitter* mEmitter = nullptr;
};

// The shared machinery of every concrete affector: one Record per pool slot, built with the
// record's default values at attach and kept (first min(old, new) slots) through resize.
template <class Record>
class ParticleRecordAffector : public ParticleAffector {
public:
    ParticleRecordAffector() = default;
    ParticleRecordAffector(const ParticleRecordAffector& other) : ParticleAffector(other) {}

    void attach(ParticleEmitter* emitter) override;
    void resize(int32_t count) override
    {
        std::vector<Record> next(static_cast<size_t>(std::max<int32_t>(count, 0)));
        std::copy_n(mRecords.begin(), std::min(mRecords.size(), next.size()), next.begin());
        mRecords.swap(next);
    }

    const std::vector<Record>& records() const { return mRecords; }

protected:
    // Calls f(particle, record, index) for every live particle that has a record.
    template <class F>
    void forEachLive(F&& f);

    std::vector<Record> mRecords;
};

// A pair of 2-vectors (mMinVal, mMaxVal) that an affector draws between.
template <class T>
struct ValueRange {
    T mMinVal{};
    T mMaxVal{};

    void load(XmlIArchive& archive);
    void save(XmlOArchive& archive);
};

} // namespace VX

#include "particles/particle_emitter.h"

namespace VX {

template <class Record>
void ParticleRecordAffector<Record>::attach(ParticleEmitter* emitter)
{
    ParticleAffector::attach(emitter);
    mRecords.assign(static_cast<size_t>(std::max<int32_t>(emitter ? emitter->mMaxParticlesCount : 0, 0)), Record{});
}

template <class Record>
template <class F>
void ParticleRecordAffector<Record>::forEachLive(F&& f)
{
    std::vector<Particle>& pool = particles();
    const size_t n = std::min(pool.size(), mRecords.size());
    for (size_t i = 0; i < n; ++i) {
        if (!pool[i].dead)
            f(pool[i], mRecords[i], static_cast<int32_t>(i));
    }
}

} // namespace VX
