#pragma once
// The floor the engine's particle update is measured against: the same effect written as one
// plain loop over plain records. Births at a steady rate into free records, a life of 1 to 2 s,
// gravity on a vertical speed, and colour and size read from three keys over the particle's life,
// interpolated as floats. Nothing is drawn.
#include <cstdint>
#include <vector>

namespace bare {

class ParticleLoop {
public:
    // About `live` particles at once once warmed up.
    explicit ParticleLoop(int live) : mRate(float(live) / 1.5f), mRecords(size_t(live + live / 5)) {}

    void update(float dt)
    {
        mClock += dt;
        mBirths += dt * mRate;
        size_t from = 0;
        while (mBirths >= 1.0f) {
            while (from < mRecords.size() && mRecords[from].life > 0.0f) ++from;
            if (from == mRecords.size()) {
                mBirths = 0.0f;
                break;
            }
            Record& r = mRecords[from];
            // Lives of 1 to 2 s over each second of the clock.
            const float phase = mClock - float(int(mClock));
            r = Record{};
            r.life = 1.0f + (phase < 0.5f ? 2.0f * phase : 2.0f - 2.0f * phase);
            mBirths -= 1.0f;
        }
        mLive = 0;
        for (Record& r : mRecords) {
            if (r.life <= 0.0f)
                continue;
            r.age += dt;
            if (r.age >= r.life) {
                r.life = 0.0f;
                continue;
            }
            const float t = r.age / r.life;
            r.y += r.speed * dt + 0.5f * kGravity * dt * dt;
            r.speed += kGravity * dt;
            r.colour = colourAt(t);
            r.size = t < 0.3f ? 0.2f + (0.6f - 0.2f) * t / 0.3f : 0.6f + (0.1f - 0.6f) * (t - 0.3f) / 0.7f;
            ++mLive;
        }
    }
    int live() const { return mLive; }

private:
    static constexpr float kGravity = 150.0f;
    struct Record {
        float x = 0.0f, y = 0.0f, speed = 0.0f;
        float age = 0.0f, life = 0.0f;
        float size = 0.0f;
        uint32_t colour = 0;
    };

    // Keys at 0, 60 and 100 per cent, as 0xAARRGGBB.
    static uint32_t colourAt(float t)
    {
        static constexpr float keys[3][4] = {{255, 230, 120, 255}, {255, 120, 40, 200}, {120, 40, 20, 0}};
        const int k = t < 0.6f ? 0 : 1;
        const float f = k == 0 ? t / 0.6f : (t - 0.6f) / 0.4f;
        float c[4];
        for (int i = 0; i < 4; ++i) c[i] = keys[k][i] + (keys[k + 1][i] - keys[k][i]) * f;
        return uint32_t(c[3]) << 24 | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | uint32_t(c[2]);
    }

    float mRate;
    float mClock = 0.0f, mBirths = 0.0f;
    int mLive = 0;
    std::vector<Record> mRecords;
};

} // namespace bare
