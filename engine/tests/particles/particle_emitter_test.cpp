/*
 * Steps emitters and whole effects by hand with chosen time steps and checks births, clocks, pool
 * sizes, curves and death. Most tests set rate, pool and life through setUpEmitter, change single
 * members, call init and then update. Time steps such as 0.125, 0.25 and 0.5 are exact in binary,
 * so clocks and accumulators can be compared without drift. The later tests put an emitter into a
 * ParticleFX to see how position, activity, restart and the multipliers reach it.
 */
#include "particles/particle_emitter.h"

#include "particles/particle_emitter_shapes.h"
#include "particles/particle_fx.h"
#include "particles/particle_motion_affectors.h"
#include "particle_test_helpers.h"

#include "core/random.h"

#include <gtest/gtest.h>

namespace VX {
namespace {

using test::flat;
using test::setUpEmitter;

TEST(ParticleEmitter, RateFourBirthsOnTheThirdAndFifthUpdate)
{
    ParticleEmitter e;
    setUpEmitter(e, 10, 4.0f, 100.0f);
    e.init();
    // Rate 4 means one birth per 0.25 s, and the accumulator must exceed that interval, not just
    // reach it. The second update stops at 0.25 without a birth; the third reaches 0.375, gives
    // one birth and keeps 0.125.
    const float accumulators[] = {0.125f, 0.25f, 0.125f, 0.25f, 0.125f};
    const int lives[] = {0, 0, 1, 1, 2};
    for (int i = 0; i < 5; ++i) {
        e.update(0.125f);
        EXPECT_FLOAT_EQ(e.getBirthAccumulator(), accumulators[i]) << "update " << i + 1;
        EXPECT_EQ(e.getLiveCount(), lives[i]) << "update " << i + 1;
    }
}

TEST(ParticleEmitter, NoBirthsWithoutRateOrCoefficient)
{
    for (float rate : {0.0f, 4.0f}) {
        ParticleEmitter e;
        setUpEmitter(e, 10, rate, 100.0f);
        e.init();
        // Each case zeroes just one of the two factors: rate 0 with coefficient 1, then rate 4
        // with coefficient 0.
        e.setEmitCoef(rate == 0.0f ? 1.0f : 0.0f);
        for (int i = 0; i < 20; ++i)
            e.update(0.5f);
        EXPECT_EQ(e.getLiveCount(), 0);
    }
}

TEST(ParticleEmitter, FullPoolResetsTheAccumulator)
{
    ParticleEmitter e;
    setUpEmitter(e, 5, 100.0f, 100.0f);
    e.init();
    // 0.1 s at rate 100 is worth about ten births, twice what the pool holds.
    e.update(0.1f);
    EXPECT_EQ(e.getLiveCount(), 5);
    e.update(0.1f);
    EXPECT_EQ(e.getLiveCount(), 5);
    // Dropping the remainder keeps a full pool from saving up births that would burst out once
    // slots are free.
    EXPECT_EQ(e.getBirthAccumulator(), 0.0f);
}

TEST(ParticleEmitter, HugeRatesEndTheirBirthLoop)
{
    // A rate whose interval vanishes against the accumulator must not spin for ever.
    for (int pool : {0, 3, 200}) {
        // At rate 1e30 the interval is 1e-30, and taking that from 0.1 leaves the same float. The
        // loop therefore has to end on the full pool, also when the pool has no slots at all.
        ParticleEmitter e;
        setUpEmitter(e, pool, 1e30f, 100.0f);
        e.init();
        e.update(0.1f);
        e.update(0.1f);
        EXPECT_EQ(e.getLiveCount(), pool);
    }
}

TEST(ParticleEmitter, LoopedClockWrapsToZero)
{
    ParticleEmitter e;
    setUpEmitter(e, 1, 0.0f, 1.0f);
    e.mEmitterLifeTime = 2.0f;
    e.init();
    // The clock may stand exactly at the life time of 2.0. The next step would pass it and sets
    // the clock to 0, not to the surplus of 0.5.
    for (float expected : {0.5f, 1.0f, 1.5f, 2.0f, 0.0f, 0.5f}) {
        e.update(0.5f);
        EXPECT_FLOAT_EQ(e.getTime(), expected);
    }
    EXPECT_FALSE(e.isDead());
}

TEST(ParticleEmitter, DelayedEmitterBirthsUntilItsLifeTimeThenDies)
{
    ParticleEmitter e;
    setUpEmitter(e, 50, 10.0f, 0.5f);
    e.mLooped = false;
    e.mEmitterDelay = 1.0f;
    e.mEmitterLifeTime = 3.0f;
    e.init();
    // -1 stands for "not seen yet", so only the first update that matches is kept for the first
    // birth and the death.
    int firstBirth = -1;
    int lastBirth = -1;
    int dead = -1;
    int previousLive = 0;
    for (int i = 1; i <= 16; ++i) {
        e.update(0.25f);
        // A newborn is aged by the update that bears it, so an age of exactly one step, 0.25,
        // marks a particle born in this update.
        const bool born = std::count_if(e.particles().begin(), e.particles().end(),
                                        [](const Particle& p) { return !p.dead && p.age == 0.25f; }) > 0;
        if (born && firstBirth < 0)
            firstBirth = i;
        if (born)
            lastBirth = i;
        // The emitter has no living particles during its delay either, so a death recorded before
        // update 12 would show that waiting was mistaken for being finished.
        if (e.isDead() && dead < 0)
            dead = i;
        previousLive = e.getLiveCount();
    }
    EXPECT_EQ(firstBirth, 5);  // clock 1.25, the first above the delay
    EXPECT_EQ(lastBirth, 11);  // clock 2.75; at 3.0 the life time is reached
    EXPECT_EQ(dead, 12);       // the last particles (born and aged at 2.75) die at 3.0
    EXPECT_EQ(previousLive, 0);
}

TEST(ParticleEmitter, ColourAndScaleFollowTheParticleLife)
{
    ParticleEmitter e;
    setUpEmitter(e, 4, 4.0f, 2.0f);
    // A ramp from 0 to 100 makes the scale equal to the life percent. The first particle is born
    // and aged in the first update, so after two updates its age is 1.0 of 2.0 s, which is 50
    // percent.
    e.mInitialScaleX = test::curveOf({{0, 0.0f}, {100, 100.0f}});
    e.mInitialScaleY = flat(3.0f);
    e.mParticleColor.mLinesCount = 1;
    e.mParticleColor.addKey(0, 0, Color::fromBytes(0, 0, 0, 255));
    e.init();
    e.update(0.5f);
    e.update(0.5f);
    const Particle& first = e.particles()[0];
    EXPECT_EQ(ParticleEmitter::lifePercent(first), 50);
    EXPECT_FLOAT_EQ(first.scale.x, 50.0f);
    EXPECT_FLOAT_EQ(first.scale.y, 3.0f);
    EXPECT_EQ(first.color.a(), 255);

    // Curves changed between updates are read anew, at a percent read before too.
    e.mInitialScaleX.mValues[0][1].value = 200.0f;
    e.mParticleColor.mValues[0][0].value = Color::fromBytes(0, 0, 0, 128);
    // A step of zero keeps the age at 50 percent but evaluates the curves again; the ramp now ends
    // at 200, so the scale becomes 100.
    e.update(0.0f);
    EXPECT_EQ(ParticleEmitter::lifePercent(first), 50);
    EXPECT_FLOAT_EQ(first.scale.x, 100.0f);
    EXPECT_EQ(first.color.a(), 128);
}

TEST(ParticleEmitter, CurvesWithoutLinesDrawOpaqueWhiteAtScaleOne)
{
    ParticleEmitter e;  // colour and scale curves state a line but hold no keys
    setUpEmitter(e, 2, 4.0f, 2.0f);
    e.init();
    e.update(0.5f);
    const Particle& p = e.particles()[0];
    ASSERT_FALSE(p.dead);
    EXPECT_EQ(p.color, Color::fromBytes(255, 255, 255, 255));
    EXPECT_EQ(p.scale, Vector2<float>(1.0f, 1.0f));

    // A line count of 0 (a curve element missing from a file) reads the same way.
    e.mParticleColor.mLinesCount = 0;
    e.mInitialScaleX.mLinesCount = 0;
    e.update(0.1f);
    EXPECT_EQ(p.color, Color::fromBytes(255, 255, 255, 255));
    EXPECT_EQ(p.scale.x, 1.0f);
}

TEST(ParticleEmitter, StartPositionOfBaseAndPointEmitters)
{
    ParticleEmitter base;
    ParticlePointEmitter point;
    // The base emitter adds its own position to the birth place, while the point emitter bears at
    // the local origin and leaves mPosition out.
    for (ParticleEmitter* e : {&base, static_cast<ParticleEmitter*>(&point)}) {
        setUpEmitter(*e, 1, 4.0f, 10.0f);
        e->mPosition = Vector2<float>(5.0f, 7.0f);
        e->init();
        e->update(0.5f);
    }
    EXPECT_EQ(base.particles()[0].position, Vector2<float>(5.0f, 7.0f));
    EXPECT_EQ(point.particles()[0].position, Vector2<float>(0.0f, 0.0f));
}

TEST(ParticleEmitter, GlobalCoordinatesMoveNewbornsIntoTheWorld)
{
    ParticleFX fx;
    fx.mPosition = Vector2<float>(100.0f, 200.0f);
    auto* e = new ParticlePointEmitter;
    setUpEmitter(*e, 1, 4.0f, 10.0f);
    e->mPosition = Vector2<float>(5.0f, 7.0f);
    e->mGlobalCoords = true;
    fx.mParticleEmitters.push_back(e);
    fx.init();
    fx.update(0.5f);
    // The effect's position and the emitter's are added once at birth: 100 + 5 and 200 + 7.
    EXPECT_EQ(e->particles()[0].position, Vector2<float>(105.0f, 207.0f));
}

TEST(ParticleEmitter, AlphaMultiplierScalesTheDrawnAlpha)
{
    ParticleEmitter e;
    Particle p;
    p.color = Color::fromBytes(10, 20, 30, 255);
    e.setAlpha(0.5f);
    // 255 * 0.5 = 127.5 is cut to 127; the colour channels are not scaled.
    EXPECT_EQ(e.drawnColor(p), Color::fromBytes(10, 20, 30, 127));
    e.setAlpha(1.0f);
    EXPECT_EQ(e.drawnColor(p), p.color);
}

TEST(ParticleEmitter, RestartEmptiesThePool)
{
    ParticleEmitter e;
    setUpEmitter(e, 8, 100.0f, 10.0f);
    e.init();
    // The half second is worth far more births than the pool's eight slots, so restart has a full
    // pool to empty.
    e.update(0.5f);
    ASSERT_EQ(e.getLiveCount(), 8);
    e.restart();
    EXPECT_EQ(e.getLiveCount(), 0);
    EXPECT_EQ(e.getTime(), 0.0f);
    EXPECT_EQ(e.getBirthAccumulator(), 0.0f);
    for (const Particle& p : e.particles())
        EXPECT_TRUE(p.dead);
}

TEST(ParticleEmitter, PoolFollowsTheCountAndRefusesNegatives)
{
    ParticleEmitter e;
    setUpEmitter(e, 10, 100.0f, 10.0f);
    auto* gravity = new ParticleGravityAffector;
    e.mParticleAffectors.push_back(gravity);
    e.init();
    e.update(0.5f);
    // A changed count takes effect in the next update. The affector's records must shrink along
    // with the pool, since there is one record for each particle slot.
    e.mMaxParticlesCount = 3;
    e.update(0.01f);
    EXPECT_EQ(e.particles().size(), 3u);
    EXPECT_EQ(gravity->records().size(), 3u);
    EXPECT_EQ(e.getLiveCount(), 3);

    e.mMaxParticlesCount = -4;
    e.update(0.01f);
    // A negative count is overwritten with the size in use, so the pool and the member agree
    // again.
    EXPECT_EQ(e.mMaxParticlesCount, 3);
    EXPECT_EQ(e.particles().size(), 3u);

    // Absurd counts from a file are clamped when the pool is built.
    ParticleEmitter big;
    big.mMaxParticlesCount = 2000000000;
    big.mTail.mMaxSegments = -100;
    big.init();
    EXPECT_EQ(big.particles().size(), size_t(ParticleEmitter::kMaxPoolSize));
    EXPECT_EQ(big.mTail.mMaxSegments, 0);
}

TEST(ParticleEmitter, TimePercentOfEmittersWithoutLifeTime)
{
    ParticleEmitter e;
    setUpEmitter(e, 1, 0.0f, 1.0f);
    e.mEmitterLifeTime = -1.0f;
    e.init();
    for (int i = 0; i < 7; ++i)
        e.update(0.5f);
    // Seven steps make 3.5 s, and the percent is 35: with a negative life time it advances by ten
    // per second.
    EXPECT_EQ(e.emitterTimePercent(), 35);
    // 3.5 s against 1e-38 s is far beyond the range of int, where a plain conversion would be
    // undefined.
    e.mEmitterLifeTime = 1e-38f;  // a huge percent saturates instead of overflowing
    EXPECT_EQ(e.emitterTimePercent(), 2147483647);
}

TEST(ParticleEmitter, ZeroLifeTimeNeverGivesBirth)
{
    // Looped and single emitters are both covered, since they treat the end of the life time
    // differently.
    for (bool looped : {false, true}) {
        ParticleEmitter e;
        setUpEmitter(e, 4, 100.0f, 1.0f);
        e.mEmitterLifeTime = 0.0f;
        e.mLooped = looped;
        e.init();
        e.update(0.5f);
        EXPECT_EQ(e.getLiveCount(), 0);
    }
}

// Having no emitters counts as all of them being dead, and an update does not change that.
TEST(ParticleFX, WithoutEmittersIsDeadAtOnce)
{
    ParticleFX fx;
    fx.init();
    EXPECT_TRUE(fx.isDead());
    fx.update(0.1f);
    EXPECT_TRUE(fx.isDead());
}

TEST(ParticleFX, InactiveEffectsFreezeAndRestartRevives)
{
    ParticleFX fx;
    auto* e = new ParticleEmitter;
    setUpEmitter(*e, 10, 4.0f, 10.0f);
    fx.mParticleEmitters.push_back(e);
    fx.init();
    fx.mActive = false;
    // An inactive effect does not pass the time on, so the emitter's clock stays at 0.
    fx.update(1.0f);
    EXPECT_EQ(e->getTime(), 0.0f);
    fx.restart();
    EXPECT_TRUE(fx.mActive);
    fx.update(1.0f);
    // One second at rate 4 gives three births, not four: the accumulator goes 1.0, 0.75, 0.5, 0.25
    // and stops there, because it must exceed the interval.
    EXPECT_EQ(e->getLiveCount(), 3);
    fx.setEmitCoef(0.0f);
    fx.update(1.0f);
    EXPECT_EQ(e->getLiveCount(), 3);  // no births, the living live on
    fx.setAlpha(0.5f);
    // The effect hands its alpha multiplier on to its emitters.
    EXPECT_EQ(e->getAlpha(), 0.5f);
}

} // namespace
} // namespace VX
