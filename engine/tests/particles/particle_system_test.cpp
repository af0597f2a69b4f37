/*
 * Exercises the life of an effect in ParticleSystem: a description file is loaded once into a
 * prototype, createFX hands out a copy or a pooled effect, update steps it, and releaseFX puts it
 * in the pool or deletes it. A test adds its descriptions with files.add before files.start, and
 * after that works through files.system. Frame times reach update through a TimerManager the test
 * creates, not through an argument. Two subclasses use the system's inner state to stage a load
 * race and to add group entries; their tests drop the fixture's system before building their own.
 */
#include "particles/particle_system.h"

#include "particles/particle_emitter.h"
#include "particles/particle_fx.h"
#include "effect_files_fixture.h"

#include "core/random.h"
#include "core/timer_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace VX {
namespace {

using test::effectXml;
using test::emitterXml;
using test::flatXml;

// A looped point emitter giving birth at 10 per second to particles of 1 s.
std::string sparkXml(const std::string& extra = "")
{
    // About ten particles live at once (10 births per second, 1 s each), so the limit of 20 does
    // not interfere.
    return effectXml({emitterXml("ParticlePointEmitter", "<mMaxParticlesCount v=\"20\"/>" + flatXml("mEmitRate", 10) +
                                                              flatXml("mInitialLifeTime", 1) +
                                                              "<mEmitterLifeTime v=\"2\"/><mLooped v=\"true\"/>")},
                     extra);
}

// Non-looped: gives birth for 0.2 s, dead once its particles (0.1 s) are gone.
std::string puffXml(bool destroyIfDead)
{
    // At 50 births per second and 0.1 s of life about 5 particles live at once, which is the
    // limit. The effect is dead after roughly 0.2 + 0.1 = 0.3 s.
    return effectXml({emitterXml("ParticlePointEmitter", "<mMaxParticlesCount v=\"5\"/>" + flatXml("mEmitRate", 50) +
                                                              flatXml("mInitialLifeTime", 0.1f) +
                                                              "<mEmitterLifeTime v=\"0.2\"/><mLooped v=\"false\"/>")},
                     std::string("<mDestroyIfDead v=\"") + (destroyIfDead ? "true" : "false") + "\"/>");
}

// The test framework builds a new fixture for each test, so prototypes, pools and log lines do not
// carry over.
struct SystemTest : ::testing::Test {
    test::EffectFiles files;
};

TEST_F(SystemTest, LoadsOnceAndHandsOutCopies)
{
    files.add("spark_fx", sparkXml());
    files.start();
    ParticleFX* first = files.system->createFX("spark_fx", true);
    ASSERT_NE(first, nullptr);
    const ParticleFX* prototype = files.system->getPrototype("spark_fx");
    ASSERT_NE(prototype, nullptr);
    EXPECT_NE(first, prototype);
    EXPECT_EQ(first->mName, "spark_fx");

    // Parsing this would end in a fatal error, so a good second effect can only come from the
    // stored prototype.
    files.write("fx/spark_fx.xml", "not xml at all <");  // never read again
    ParticleFX* second = files.system->createFX("spark_fx", true);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_NE(second, prototype);
    ASSERT_EQ(second->mParticleEmitters.size(), 1u);
    EXPECT_EQ(second->mParticleEmitters[0]->getClassName(), "ParticlePointEmitter");
    // The emitter's owner must be the copy that holds it; a pointer carried over from the
    // prototype would fail here.
    EXPECT_EQ(second->mParticleEmitters[0]->getOwner(), second);
    // Three effects exist by now, but the prototype does not count as active.
    EXPECT_EQ(files.system->getActiveCount(), 2u);
    files.system->releaseFX(first);
    files.system->releaseFX(second);
}

TEST_F(SystemTest, PoolHandsBackTheSameEffectRestarted)
{
    files.add("spark_fx", sparkXml());
    files.start();
    ParticleFX* fx = files.system->createFX("spark_fx", true);
    // Half a second at 10 births per second leaves live particles and a running clock. Together
    // with the cleared mActive below, this gives the pool something to reset; on an untouched
    // effect the later checks would pass without proving anything.
    fx->update(0.5f);
    ASSERT_GT(fx->mParticleEmitters[0]->getLiveCount(), 0);
    fx->mActive = false;
    files.system->releaseFX(fx);
    EXPECT_EQ(files.system->getPoolCount("spark_fx"), 1u);
    EXPECT_FALSE(files.system->isActive(fx));

    ParticleFX* again = files.system->createFX("spark_fx", true);
    EXPECT_EQ(again, fx);
    EXPECT_TRUE(again->mActive);
    EXPECT_EQ(again->mParticleEmitters[0]->getLiveCount(), 0);
    EXPECT_EQ(again->mParticleEmitters[0]->getTime(), 0.0f);
    // Handed out from the pool, it is in the active list again: released, it is pooled again.
    EXPECT_TRUE(files.system->isActive(again));
    files.system->releaseFX(again);
    EXPECT_EQ(files.system->getPoolCount("spark_fx"), 1u);
}

// Where the live particles of an effect stand.
std::vector<float> particlePlaces(const ParticleFX& fx)
{
    // Two floats per live particle, in slot order, so two lists are equal only if the same
    // particles stand in the same order.
    std::vector<float> places;
    for (const ParticleEmitter* emitter : fx.mParticleEmitters)
        for (const Particle& particle : emitter->particles())
            if (!particle.dead) {
                places.push_back(particle.position.x);
                places.push_back(particle.position.y);
            }
    return places;
}

// An effect with a stream of its own shows the same particles for the same seed and steps, whatever
// the thread draws between its steps, and leaves the thread's stream where it was; an effect on the
// thread's stream does not. Handed back and out again, it is on the thread's stream.
TEST_F(SystemTest, AnEffectWithItsOwnRandomReplaysFromItsSeed)
{
    files.add("ring_fx", effectXml({emitterXml("ParticleCircleEmitter", "<mRadius v=\"40\"/><mMaxParticlesCount v=\"20\"/>" +
                                                                           flatXml("mEmitRate", 30) + flatXml("mInitialLifeTime", 1) +
                                                                           "<mEmitterLifeTime v=\"2\"/><mLooped v=\"true\"/>")}));
    files.start();
    const auto played = [&](bool own, bool drawsBetween) {
        ParticleFX* fx = files.system->createFX("ring_fx", true);
        if (own)
            fx->useOwnRandom(20261218u);
        fx->restart();
        // The thread's stream is seeded last, so draws made by createFX or restart cannot shift
        // it. Runs of the same kind get the same seed, which leaves the draws between steps as the
        // only difference between them.
        seedRand15(own ? 5u : 9u);
        for (int frame = 0; frame < 30; ++frame) {
            if (drawsBetween)
                rand15();
            fx->update(1.0f / 60.0f);
        }
        const std::vector<float> places = particlePlaces(*fx);
        files.system->releaseFX(fx);
        return places;
    };
    const std::vector<float> alone = played(true, false);
    // Half a second at 30 births per second gives about 15 particles, or 30 floats. The check
    // keeps two empty lists from passing as equal.
    ASSERT_GT(alone.size(), 10u);
    EXPECT_EQ(played(true, true), alone);
    EXPECT_NE(played(false, true), played(false, false)) << "the ring's places are drawn: the check can fail";

    ParticleFX* fx = files.system->createFX("ring_fx", true);
    fx->useOwnRandom(1u);
    seedRand15(77u);
    fx->update(0.5f);
    // The exchange returns the state it replaces. Seeding with 77 leaves the state at 77 until the
    // first draw, so a single stray draw in the update would show.
    EXPECT_EQ(exchangeRand15State(77u), 77u) << "its draws leave the thread's stream alone";
    files.system->releaseFX(fx);
    ParticleFX* again = files.system->createFX("ring_fx", true);
    // Only if the pool returned this very effect does the next check say anything about clearing
    // the flag.
    ASSERT_EQ(again, fx);
    EXPECT_FALSE(again->mOwnRandom);
    files.system->releaseFX(again);
}

TEST_F(SystemTest, PoolLimitZeroDeletes)
{
    files.add("spark_fx", sparkXml());
    files.start();
    files.system->poolLimit = 0;
    ParticleFX* fx = files.system->createFX("spark_fx", true);
    // With no room in the pool this deletes fx, so from here on only the system's counts are read.
    files.system->releaseFX(fx);
    EXPECT_EQ(files.system->getPoolCount("spark_fx"), 0u);
    EXPECT_EQ(files.system->getActiveCount(), 0u);

    files.system->poolLimit = 1;
    ParticleFX* a = files.system->createFX("spark_fx", true);
    ParticleFX* b = files.system->createFX("spark_fx", true);
    files.system->releaseFX(a);
    files.system->releaseFX(b);  // past the limit: deleted
    EXPECT_EQ(files.system->getPoolCount("spark_fx"), 1u);
}

TEST_F(SystemTest, ReleasesThatWouldLeakOrDoubleAreSound)
{
    files.add("spark_fx", sparkXml());
    files.start();
    // Null is accepted and ignored.
    files.system->releaseFX(nullptr);

    ParticleFX* fx = files.system->createFX("spark_fx", true);
    files.system->releaseFX(fx);
    // Pooling it twice would let two later createFX calls share one effect.
    files.system->releaseFX(fx);  // twice: logged, pooled once
    EXPECT_EQ(files.system->getPoolCount("spark_fx"), 1u);
    EXPECT_TRUE(files.log.contains("handed back twice", "WARNING"));

    // An effect released while the active list is empty is still pooled (not leaked).
    files.system->destroyActive();
    // This effect never came from createFX. The system takes ownership on release and files it by
    // mName, so the name has to be set first. The pool then holds it beside fx, which
    // destroyActive left there.
    ParticleFX* outside = new ParticleFX;
    outside->mName = "spark_fx";
    files.system->releaseFX(outside);
    EXPECT_EQ(files.system->getPoolCount("spark_fx"), 2u);
}

TEST_F(SystemTest, UpdateCapsTheFrameTime)
{
    files.add("spark_fx", sparkXml());
    files.start();
    // Nothing passes this object to the system, yet update takes its frame time from it, so it
    // must exist before the first update.
    TimerManager timers;
    ParticleFX* fx = files.system->createFX("spark_fx", true);
    struct Case {
        float frame;
        float expectedClock;
    };
    // The cases add up on one effect, so their order matters: 0.25 is cut to 0.1, then 0.1 passes
    // whole for 0.2, then 0.05 brings the clock to 0.25.
    for (const Case& c : {Case{0.25f, 0.1f}, Case{0.1f, 0.2f}, Case{0.05f, 0.25f}}) {
        timers.setFrameTime(c.frame);
        files.system->update();
        EXPECT_FLOAT_EQ(fx->mParticleEmitters[0]->getTime(), c.expectedClock) << c.frame;
    }
    // Without autoUpdate the handed-out effects are left to their owners.
    files.system->autoUpdate = false;
    // The frame time is still 0.05, so an update that reached the effect would move its clock to
    // 0.30.
    files.system->update();
    EXPECT_FLOAT_EQ(fx->mParticleEmitters[0]->getTime(), 0.25f);
    files.system->releaseFX(fx);
}

TEST_F(SystemTest, AutoUpdateDeletesDeadEffectsThatAskForIt)
{
    files.add("puff_fx", puffXml(true));
    files.add("smoke_fx", puffXml(false));
    files.start();
    TimerManager timers;
    timers.setFrameTime(0.05f);
    ParticleFX* puff = files.system->createFX("puff_fx", true);
    ParticleFX* smoke = files.system->createFX("smoke_fx", true);
    int updates = 0;
    // Death at about 0.3 s means some six updates of 0.05 s; the bound of 100 only stops an
    // endless loop. The system deletes puff when it dies, so its address is passed to isActive but
    // never read through. The smoke effect differs only in its flag: it dies too, yet stays active
    // until its owner releases it.
    while (files.system->isActive(puff) && updates < 100) {
        files.system->update();
        ++updates;
    }
    EXPECT_FALSE(files.system->isActive(puff));
    EXPECT_LT(updates, 10);
    EXPECT_TRUE(smoke->isDead());
    EXPECT_TRUE(files.system->isActive(smoke));
    files.system->releaseFX(smoke);
}

TEST_F(SystemTest, MissingDescriptions)
{
    files.start();
    // Asked twice, because a failed load must leave nothing behind that changes the second answer.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(files.system->createFX("nothing_fx", false), nullptr);
    EXPECT_TRUE(files.log.contains("Failed to open file to load xml_iarchive: nothing_fx"));
    EXPECT_EQ(files.system->getPrototype("nothing_fx"), nullptr);

    // Turns the fatal error into an exception the test can catch, so it has to be in place before
    // the call that asks for a fatal failure.
    test::ScopedFatalCapture fatal;
    EXPECT_THROW(files.system->createFX("nothing_fx", true), test::FatalError);
}

TEST_F(SystemTest, UnknownEffectClassGivesNoEffect)
{
    std::string xml = sparkXml();
    // 25 is the length of the text searched for, up to and including the empty quotes. If that
    // text were not found, replace would throw and the test would fail instead of running on an
    // unchanged description.
    xml.replace(xml.find("<ParticleFX class_name=\"\""), 25, "<ParticleFX class_name=\"Fancy\"");
    files.add("fancy_fx", xml);
    files.start();
    EXPECT_EQ(files.system->createFX("fancy_fx", false), nullptr);
    EXPECT_EQ(files.system->getPrototype("fancy_fx"), nullptr);
}

TEST_F(SystemTest, MalformedDescriptionIsFatal)
{
    files.add("broken_fx", "<root><ParticleFX>");
    files.start();
    test::ScopedFatalCapture fatal;
    try {
        // Passing false excuses a missing file only; a file that is there but cannot be parsed is
        // fatal all the same.
        files.system->createFX("broken_fx", false);
        FAIL() << "no fatal error";
    } catch (const test::FatalError& e) {
        EXPECT_NE(e.report.find("Failed to parse xml"), std::string::npos);
    }
}

// A second loader of the same name stores its prototype first (as another thread would).
struct RacingSystem : ParticleSystem {
    // Runs in the middle of createFX: the name had no prototype when the load began, but has one
    // by the time `mine` is returned. createFX then has to discard `mine` and hand out a copy of
    // the stored effect.
    ParticleFX* loadDescription(const std::string& name, bool fatalIfMissing) override
    {
        ParticleFX* mine = ParticleSystem::loadDescription(name, fatalIfMissing);
        // Only the first load races. On a later one the name would be taken, emplace would insert
        // nothing, and `theirs` would be left without an owner.
        if (!raced) {
            raced = true;
            ParticleFX* theirs = ParticleSystem::loadDescription(name, fatalIfMissing);
            // Named and initialised before it goes into the map, since an entry there may be
            // copied at once. The lock covers only the insertion.
            theirs->mName = name;
            theirs->init();
            ScopedLock lock(mMutex);
            mPrototypes.emplace(name, theirs);
        }
        return mine;
    }
    bool raced = false;
};

TEST_F(SystemTest, TheLoserOfALoadRaceIsNotLeaked)
{
    files.add("spark_fx", sparkXml());
    files.start();
    // Leaves `racing` as the only system in use; the files written by the fixture stay in place
    // for it to load.
    files.system.reset();
    RacingSystem racing;
    ParticleFX* fx = racing.createFX("spark_fx", true);
    ASSERT_NE(fx, nullptr);
    EXPECT_NE(fx, racing.getPrototype("spark_fx"));
    EXPECT_EQ(fx->mParticleEmitters.size(), 1u);
    racing.releaseFX(fx);
    // The sanitizer build reports the discarded description if it were leaked.
}

// Group entries come only from inside the system; a test subclass adds them.
struct GroupedSystem : ParticleSystem {
    // The key is what drawGroup selects by.
    void group(ParticleFX* fx, int32_t key) { mGroups.push_back({fx, key}); }
};

TEST_F(SystemTest, GroupsDrawByKeyAndHandBackDeadEffects)
{
    files.add("puff_fx", puffXml(false));
    files.start();
    files.system.reset();
    GroupedSystem grouped;
    TimerManager timers;
    timers.setFrameTime(0.05f);
    ParticleFX* fx = grouped.createFX("puff_fx", true);
    grouped.group(fx, 1);
    // The alpha left in the emitter shows whether the effect was drawn: key 0 must pass it over
    // and keep 1.0, key 1 must reach it and set 0.5.
    grouped.drawGroup(0, 0.5f);
    EXPECT_EQ(fx->mParticleEmitters[0]->getAlpha(), 1.0f);
    grouped.drawGroup(1, 0.5f);
    EXPECT_EQ(fx->mParticleEmitters[0]->getAlpha(), 0.5f);
    // Twenty updates make 1 s, well past the puff's 0.3 s. The test never calls releaseFX and the
    // description does not ask for deletion, so the effect can reach the pool only through its
    // group entry.
    for (int i = 0; i < 20; ++i)
        grouped.update();
    EXPECT_EQ(grouped.getPoolCount("puff_fx"), 1u);
    EXPECT_FALSE(grouped.isActive(fx));
}

} // namespace
} // namespace VX
