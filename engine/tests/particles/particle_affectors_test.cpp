/*
 * Checks the motion and rotation affectors by running them on a real emitter and comparing the
 * particle's position or angle with values worked out by hand. OneParticle supplies the setting: a
 * test adds its affectors, sets their curves, and calls run, which initialises the emitter the
 * first time and then steps it. Bounds set to the same value take the randomness out of a drawn
 * start value. Tests that are about the random draws instead reseed the generator and replay its
 * sequence.
 */
#include "particles/particle_motion_affectors.h"
#include "particles/particle_rotation_affectors.h"

#include "particles/particle_emitter_shapes.h"
#include "particle_test_helpers.h"

#include "core/random.h"

#include <gtest/gtest.h>

#include <cmath>

namespace VX {
namespace {

using test::flat;

// A box emitter that places one particle (pool 1) at `at` in the first update and then carries the
// given affectors; particles live long.
struct OneParticle {
    // A rate of 1000 fills the small pool in the first update, and a life of 1000 s keeps the
    // particles from dying during a test.
    explicit OneParticle(Vector2<float> at = {0, 0}, int pool = 1)
    {
        test::setUpEmitter(emitter, pool, 1000.0f, 1000.0f);
        // A rectangle without extent puts every birth exactly at the given point, whatever the box
        // emitter draws.
        emitter.mRect = Rect(at.x, at.y, at.x, at.y);
    }
    template <class A>
    A* add(A* affector)
    {
        emitter.mParticleAffectors.push_back(affector);
        return affector;
    }
    // init, then `steps` updates of dt.
    void run(int steps, float dt)
    {
        // Initialising waits for the first run, so affectors must be added before it; later runs
        // carry on with the same particles.
        if (!started) {
            emitter.init();
            started = true;
        }
        for (int i = 0; i < steps; ++i)
            emitter.update(dt);
    }
    Particle& particle(size_t i = 0) { return emitter.particles()[i]; }

    ParticleBoxEmitter emitter;
    bool started = false;
};

TEST(GravityAffector, AcceleratesAlongItsDirection)
{
    // The direction is not normalised: {0, 2} doubles the distance to 100, and {0, 0} leaves the
    // particle in place.
    struct Case {
        Vector2<float> direction;
        float expectedY;
    };
    // One update of 0.5 s from rest under 100 units/s^2: 0.5 * 100 * 0.25 = 12.5; then 12.5 + 25 + 12.5.
    const Case cases[] = {{{0, 1}, 50.0f}, {{0, 2}, 100.0f}, {{0, 0}, 0.0f}};
    for (const Case& c : cases) {
        OneParticle one;
        auto* gravity = one.add(new ParticleGravityAffector);
        gravity->mForce = flat(100.0f);
        gravity->mDirection = c.direction;
        one.run(2, 0.5f);
        EXPECT_FLOAT_EQ(one.particle().position.y, c.expectedY);
        EXPECT_FLOAT_EQ(one.particle().position.x, 0.0f);
        EXPECT_FLOAT_EQ(gravity->records()[0].speed, 100.0f);  // speeds grow even without a direction
    }
}

// Two separate times are sampled to show that the default curve is constant at 2.5.
TEST(GravityAffector, OwnConstructorGivesFlatHalfOfFiveDownward)
{
    ParticleGravityAffector gravity;
    EXPECT_FLOAT_EQ(gravity.mForce.getValue(0), 2.5f);
    EXPECT_FLOAT_EQ(gravity.mForce.getValue(77), 2.5f);
    EXPECT_EQ(gravity.mDirection, Vector2<float>(0.0f, 1.0f));
    EXPECT_EQ(gravity.getClassName(), "ParticleGravityAffector");
}

TEST(GravityPointAffector, PullsTowardTheOrigin)
{
    OneParticle one({10.0f, 0.0f});
    auto* point = one.add(new ParticleGravityPointAffector);
    point->mForce = flat(20.0f);
    one.run(1, 0.5f);  // s = 0.5 * 20 * 0.25 = 2.5 toward (0, 0)
    EXPECT_NEAR(one.particle().position.x, 7.5f, 1e-5f);
    EXPECT_NEAR(one.particle().position.y, 0.0f, 1e-5f);
}

TEST(GravityPointAffector, ParticleOnTheCentreGoesARandomWay)
{
    OneParticle one({0.0f, 0.0f});
    auto* point = one.add(new ParticleGravityPointAffector);
    point->mForce = flat(20.0f);
    one.run(1, 0.5f);
    // The direction is random here, so only the distance is checked: 0.5 * 20 * 0.25 = 2.5.
    EXPECT_NEAR(std::hypot(one.particle().position.x, one.particle().position.y), 2.5f, 1e-4f);
}

// Counts the draws by comparing generators: after one update from a known seed, the next number
// must equal the one that follows six plain draws from the same seed, two for each of three
// particles.
TEST(GravityPointAffector, DrawsTwicePerLiveParticleEvenWithoutForce)
{
    OneParticle three({5.0f, 5.0f}, 3);
    auto* point = three.add(new ParticleGravityPointAffector);
    point->mForce = flat(0.0f);
    three.run(1, 0.1f);
    ASSERT_EQ(three.emitter.getLiveCount(), 3);
    // Births draw random numbers too, so they are switched off before the counted update.
    three.emitter.mEmitRate = flat(0.0f);
    seedRand15(4242);
    three.run(1, 0.1f);
    const int next = rand15();
    seedRand15(4242);
    for (int i = 0; i < 6; ++i)
        rand15();
    EXPECT_EQ(next, rand15());
    EXPECT_EQ(three.particle().position, Vector2<float>(5.0f, 5.0f));
}

TEST(LinearMovementAffector, MovesAlongTheDrawnDirection)
{
    OneParticle one;
    auto* linear = one.add(new ParticleLinearMovementAffector);
    // Equal bounds fix the direction to +x; 50 units/s over 10 steps of 0.1 s then gives 50.
    linear->mInitialDirection.mMinVal = {1, 0};
    linear->mInitialDirection.mMaxVal = {1, 0};
    linear->mInitialVelocity = flat(50.0f);
    one.run(10, 0.1f);
    EXPECT_NEAR(one.particle().position.x, 50.0f, 1e-3f);
    EXPECT_EQ(one.particle().position.y, 0.0f);
}

TEST(LinearMovementAffector, DirectionLiesOnTheSegmentBetweenTheBounds)
{
    OneParticle one;
    auto* linear = one.add(new ParticleLinearMovementAffector);
    linear->mInitialDirection.mMinVal = {1, 0};
    linear->mInitialDirection.mMaxVal = {0, 1};
    linear->mInitialVelocity = flat(10.0f);
    seedRand15(5);
    // The box draws x and y first, then the affector's one draw.
    rand15();
    rand15();
    // The affector's draw scaled to 0..1. The direction is min + r * (max - min), so x = 1 - r and
    // y = r; one vector is drawn, not two independent components.
    const float r = float(rand15() / 32767.0);
    // Reseeding makes the emitter and affector consume the same three numbers that were just
    // replayed.
    seedRand15(5);
    one.run(1, 1.0f);
    const Vector2<float> d = linear->records()[0].direction;
    EXPECT_NEAR(d.x, 1.0f - r, 1e-6f);
    EXPECT_NEAR(d.y, r, 1e-6f);
    EXPECT_NEAR(one.particle().position.x, 10.0f * (1.0f - r), 1e-4f);
}

TEST(GraphicMoveAffector, HeadsFromTheParticleAngle)
{
    for (float angle : {0.0f, 90.0f}) {
        OneParticle one;
        auto* spin = one.add(new ParticleRotateSpriteAffector);  // sets the start angle
        spin->mInitialAngleVelocity = flat(0.0f);
        spin->mInitialMinAngle = angle;
        spin->mInitialMaxAngle = angle;
        auto* move = one.add(new ParticleGraphicMoveAffector);
        // A flat 0 adds no turn, so the heading stays at the start angle: 0 degrees runs along +x
        // and 90 along +y, 100 units in one second.
        move->mAngleGraphic = flat(0.0f);
        move->mVelocityGraphic = flat(100.0f);
        one.run(10, 0.1f);
        const Vector2<float> p = one.particle().position;
        EXPECT_NEAR(p.x, angle == 0.0f ? 100.0f : 0.0f, 1e-3f);
        EXPECT_NEAR(p.y, angle == 0.0f ? 0.0f : 100.0f, 1e-3f);
    }
}

TEST(RotateAffector, OrbitsTheEmitterOrigin)
{
    struct Case {
        float coefficient;
        Vector2<float> expected;
    };
    // The speed is pi radians per second and the run lasts 1 s, so the coefficient sets the arc: 1
    // is half a turn from (10, 0) to (-10, 0), 0 is no turn, and -0.5 is a quarter turn the other
    // way to (0, -10).
    const Case cases[] = {{1.0f, {-10.0f, 0.0f}}, {0.0f, {10.0f, 0.0f}}, {-0.5f, {0.0f, -10.0f}}};
    for (const Case& c : cases) {
        OneParticle one({10.0f, 0.0f});
        auto* orbit = one.add(new ParticleRotateAffector);
        orbit->mInitialAngleVelocity = flat(3.1415927f);
        orbit->mInitialRotateCoeffMin = c.coefficient;
        orbit->mInitialRotateCoeffMax = c.coefficient;
        one.run(10, 0.1f);
        EXPECT_NEAR(one.particle().position.x, c.expected.x, 1e-3f) << c.coefficient;
        EXPECT_NEAR(one.particle().position.y, c.expected.y, 1e-3f) << c.coefficient;
        // Orbiting moves the particle but does not turn its sprite.
        EXPECT_FLOAT_EQ(one.particle().angle, 0.0f);
    }
}

TEST(RotateAffector, GlobalOrbitTurnsAboutTheBirthPlace)
{
    // In global coordinates the birth is at (110, 50) around the centre (100, 50). A quarter turn
    // before the emitter moves and another after it must end at (90, 50).
    OneParticle one({10.0f, 0.0f});
    one.emitter.mGlobalCoords = true;
    one.emitter.mPosition = {100.0f, 50.0f};
    auto* orbit = one.add(new ParticleRotateAffector);
    orbit->mInitialAngleVelocity = flat(3.1415927f);
    orbit->mInitialRotateCoeffMin = 1.0f;
    orbit->mInitialRotateCoeffMax = 1.0f;
    one.run(5, 0.1f);
    one.emitter.mPosition = {500.0f, 500.0f};  // later moves of the emitter do not shift the centre
    one.run(5, 0.1f);
    EXPECT_NEAR(one.particle().position.x, 90.0f, 1e-3f);
    EXPECT_NEAR(one.particle().position.y, 50.0f, 1e-3f);
}

TEST(RotateSpriteAffector, StartsAtTheAngleAndSpins)
{
    struct Case {
        float coefficient;
        float expected;
    };
    for (const Case& c : {Case{1.0f, 45.0f + 90.0f}, Case{-1.0f, 45.0f - 90.0f}}) {
        OneParticle one;
        auto* spin = one.add(new ParticleRotateSpriteAffector);
        spin->mInitialAngleVelocity = flat(90.0f);
        spin->mInitialMinAngle = 45.0f;
        spin->mInitialMaxAngle = 45.0f;
        spin->mInitialRotateCoeffMin = c.coefficient;
        spin->mInitialRotateCoeffMax = c.coefficient;
        one.run(1, 0.0f);
        // Four steps of 0.25 s add 90 degrees times the coefficient, giving 135 or -45; the angle
        // is not wrapped into 0..360.
        one.run(4, 0.25f);
        EXPECT_NEAR(one.particle().angle, c.expected, 1e-4f);
    }
}

TEST(AutoRotateAffector, FacesTheDirectionOfTravel)
{
    struct Case {
        Vector2<float> direction;
        float expected;
    };
    // The expected angle is the heading in degrees plus mDiffAngle: {0, -1} heads at 270 and gives
    // 280. Without movement there is no heading, so the angle stays 0 and the difference is not
    // added either.
    const Case cases[] = {{{0, 1}, 100.0f}, {{0, -1}, 280.0f}, {{-1, 0}, 190.0f}, {{1, 0}, 10.0f}, {{0, 0}, 0.0f}};
    for (const Case& c : cases) {
        OneParticle one;
        auto* linear = one.add(new ParticleLinearMovementAffector);
        linear->mInitialDirection.mMinVal = c.direction;
        linear->mInitialDirection.mMaxVal = c.direction;
        linear->mInitialVelocity = flat(10.0f);
        auto* face = one.add(new ParticleAutoRotateAffector);
        face->mDiffAngle = 10.0f;
        one.run(3, 0.1f);
        EXPECT_NEAR(one.particle().angle, c.expected, 1e-3f);
    }
}

TEST(Affectors, BaseAffectorChangesNothing)
{
    OneParticle one({3.0f, 4.0f});
    one.add(new ParticleAffector);
    one.run(5, 0.1f);
    EXPECT_EQ(one.particle().position, Vector2<float>(3.0f, 4.0f));
    EXPECT_EQ(ParticleAffector().getClassName(), "ParticleAffector");
}

} // namespace
} // namespace VX
