/*
 * Takes effect descriptions through the path from XML text to live objects and back. The tests add
 * texts to the EffectFiles fixture, start it, and then obtain effects from the particle system or
 * read the archive directly. They compare classes and members with what was written, save curves
 * and effects and read them again, feed in damaged numbers, and let a script move an effect.
 * Effects from createFX go back through releaseFX, while an object read straight from an archive
 * belongs to the test.
 */
#include "particles/particle_emitter_shapes.h"
#include "particles/particle_fx.h"
#include "particles/particle_motion_affectors.h"
#include "particles/particle_rotation_affectors.h"
#include "particles/particle_system.h"
#include "effect_files_fixture.h"
#include "particle_test_helpers.h"

#include "core/xml_iarchive.h"
#include "core/xml_oarchive.h"
#include "render/animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

namespace VX {
namespace {

using test::curveXml;
using test::effectXml;
using test::emitterXml;
using test::flatXml;

// Members shared by all emitter entries. Rate 20 with a life of 1 s keeps about 20 particles
// alive, below the pool of 30. The spelling "yes" is deliberate input for the bool reader and must
// come out as true.
const std::string kBase = "<mMaxParticlesCount v=\"30\"/><mEmitterLifeTime v=\"2\"/><mLooped v=\"yes\"/>" +
                          flatXml("mEmitRate", 20) + flatXml("mInitialLifeTime", 1);

// Every shape and affector class, a plain emitter and affector, and entries of unknown classes.
std::string everythingXml()
{
    // Ten entries, of which nine survive: e7 has an empty class and becomes a plain affector, e8
    // names an unknown class and is dropped, and e9 has a known class but no members.
    const std::string affectors =
        "<mParticleAffectors sz=\"10\">"
        "<e0 class_name=\"ParticleGravityAffector\">" + flatXml("mForce", 9) + "</e0>"
        "<e1 class_name=\"ParticleGravityPointAffector\">" + flatXml("mForce", -3) + "<mMaxVelocity v=\"7\"/></e1>"
        "<e2 class_name=\"ParticleLinearMovementAffector\"><mInitialDirection><mMinVal x=\"1\" y=\"0\"/>"
        "<mMaxVal x=\"0\" y=\"1\"/></mInitialDirection>" + flatXml("mInitialVelocity", 40) + "</e2>"
        "<e3 class_name=\"ParticleGraphicMoveAffector\">" + flatXml("mAngleGraphic", 10) + flatXml("mVelocityGraphic", 5) + "</e3>"
        "<e4 class_name=\"ParticleRotateAffector\">" + flatXml("mInitialAngleVelocity", 1) +
        "<mInitialRotateCoeffMin v=\"-1\"/><mInitialRotateCoeffMax v=\"1\"/></e4>"
        "<e5 class_name=\"ParticleRotateSpriteAffector\">" + flatXml("mInitialAngleVelocity", 90) +
        "<mInitialMinAngle v=\"0\"/><mInitialMaxAngle v=\"360\"/><mInitialRotateCoeffMin v=\"-1\"/>"
        "<mInitialRotateCoeffMax v=\"1\"/></e5>"
        "<e6 class_name=\"ParticleAutoRotateAffector\"><mDiffAngle v=\"90\"/></e6>"
        "<e7 class_name=\"\"/>"
        "<e8 class_name=\"ParticleWobbleAffector\"/>"
        "<e9 class_name=\"ParticleGravityAffector\"/>"
        "</mParticleAffectors>";
    // Six entries, of which five survive. The empty class name stands for the base emitter, and
    // the unknown spiral comes before the point emitter, to show that reading goes on after a
    // dropped entry.
    return effectXml({
        emitterXml("ParticleBoxEmitter", "<mRect left=\"-10\" top=\"-5\" right=\"10\" bottom=\"5\"/><mRectAngle v=\"30\"/>" +
                                             kBase + affectors),
        emitterXml("ParticleQuadEmitter", "<mPointLeftTop x=\"0\" y=\"0\"/><mPointLeftBottom x=\"0\" y=\"10\"/>"
                                          "<mPointRightTop x=\"20\" y=\"0\"/><mPointRightBottom x=\"25\" y=\"12\"/>" + kBase),
        emitterXml("ParticleCircleEmitter", "<mRadius v=\"12.5\"/>" + kBase),
        emitterXml("", kBase),
        emitterXml("ParticleSpiralEmitter", kBase),
        emitterXml("ParticlePointEmitter", kBase),
    }, "<mDestroyIfDead v=\"1\"/><mAnimationFilename v=\"\"/>");
}

// Each test gets its own fixture object, and with it an empty data root and a fresh set of
// singletons.
struct FileTest : ::testing::Test {
    test::EffectFiles files;
};

TEST_F(FileTest, ReadsEveryClassAndLeavesOutUnknownOnes)
{
    files.add("all_fx", everythingXml());
    files.start();
    ParticleFX* fx = files.system->createFX("all_fx", true);
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->mDestroyIfDead);
    EXPECT_FALSE(fx->mLoopedAnimation);  // missing: false, unlike a new effect
    // Asserted rather than expected, because the loop and the casts below index the list. The
    // dropped spiral moves the point emitter from entry 5 to index 4.
    ASSERT_EQ(fx->mParticleEmitters.size(), 5u);
    const char* classes[] = {"ParticleBoxEmitter", "ParticleQuadEmitter", "ParticleCircleEmitter", "ParticleEmitter",
                             "ParticlePointEmitter"};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(fx->mParticleEmitters[i]->getClassName(), classes[i]);
    // An unknown class costs a warning and that one entry, not the whole effect.
    EXPECT_TRUE(files.log.contains("ParticleSpiralEmitter", "WARNING"));

    auto* box = dynamic_cast<ParticleBoxEmitter*>(fx->mParticleEmitters[0]);
    EXPECT_EQ(box->mRect, Rect(-10, -5, 10, 5));
    EXPECT_EQ(box->mRectAngle, 30.0f);
    EXPECT_TRUE(box->mLooped);
    EXPECT_EQ(box->mMaxParticlesCount, 30);
    EXPECT_EQ(dynamic_cast<ParticleQuadEmitter*>(fx->mParticleEmitters[1])->mPointRightBottom, Vector2<float>(25, 12));
    EXPECT_EQ(dynamic_cast<ParticleCircleEmitter*>(fx->mParticleEmitters[2])->mRadius, 12.5f);

    const auto& affectors = box->mParticleAffectors;
    // With e8 dropped, index 8 holds the entry written as e9.
    ASSERT_EQ(affectors.size(), 9u);
    const char* affectorClasses[] = {"ParticleGravityAffector", "ParticleGravityPointAffector",
                                     "ParticleLinearMovementAffector", "ParticleGraphicMoveAffector",
                                     "ParticleRotateAffector", "ParticleRotateSpriteAffector",
                                     "ParticleAutoRotateAffector", "ParticleAffector", "ParticleGravityAffector"};
    for (size_t i = 0; i < affectors.size(); ++i) {
        EXPECT_EQ(affectors[i]->getClassName(), affectorClasses[i]);
        EXPECT_EQ(affectors[i]->getEmitter(), box);  // attached by the copy's init
    }
    auto* gravity = dynamic_cast<ParticleGravityAffector*>(affectors[0]);
    // Both keys hold 9, so a sample at 50 also shows that the values between keys are right.
    EXPECT_FLOAT_EQ(gravity->mForce.getValue(50), 9.0f);
    EXPECT_EQ(gravity->mDirection, Vector2<float>(0, 1));  // missing: the creator's value stays
    EXPECT_EQ(dynamic_cast<ParticleGravityPointAffector*>(affectors[1])->mMaxVelocity, 7.0f);
    auto* linear = dynamic_cast<ParticleLinearMovementAffector*>(affectors[2]);
    EXPECT_EQ(linear->mInitialDirection.mMaxVal, Vector2<float>(0, 1));
    EXPECT_FLOAT_EQ(linear->mInitialVelocity.getValue(0), 40.0f);
    EXPECT_EQ(dynamic_cast<ParticleRotateSpriteAffector*>(affectors[5])->mInitialMaxAngle, 360.0f);
    EXPECT_EQ(dynamic_cast<ParticleAutoRotateAffector*>(affectors[6])->mDiffAngle, 90.0f);
    // An entry without members: its curve element is missing, so the curve has no line and reads 0.
    auto* bare = dynamic_cast<ParticleGravityAffector*>(affectors[8]);
    EXPECT_EQ(bare->mForce.mLinesCount, 0);
    EXPECT_EQ(bare->mForce.getValue(10), 0.0f);

    // Ten simulated seconds stay finite.
    for (int i = 0; i < 300; ++i)
        fx->update(1.0f / 30.0f);
    for (const ParticleEmitter* e : fx->mParticleEmitters)
        for (const Particle& p : e->particles())
            ASSERT_TRUE(test::finite(p.position));
    files.system->releaseFX(fx);
}

// The class of *object. typeid evaluates a polymorphic operand, so clang warns where the operand
// calls something (an index, a smart pointer); a plain pointer's target calls nothing.
template <class T>
const std::type_info& classOf(const T* object)
{
    return typeid(*object);
}

TEST_F(FileTest, CopiesKeepClassesAndMembers)
{
    files.add("all_fx", everythingXml());
    files.start();
    ParticleFX* fx = files.system->createFX("all_fx", true);
    // The prototype is the loaded original that the system keeps, and createFX returns a copy of
    // it.
    const ParticleFX* prototype = files.system->getPrototype("all_fx");
    for (size_t i = 0; i < fx->mParticleEmitters.size(); ++i) {
        // Equal dynamic types with different addresses prove a deep copy: a copy through the base
        // class would lose the shape, and a shared pointer would let one effect change another.
        EXPECT_EQ(classOf(fx->mParticleEmitters[i]), classOf(prototype->mParticleEmitters[i]));
        EXPECT_NE(fx->mParticleEmitters[i], prototype->mParticleEmitters[i]);
    }
    EXPECT_EQ(dynamic_cast<ParticleCircleEmitter*>(fx->mParticleEmitters[2])->mRadius, 12.5f);
    const ObjectFactory& factory = *files.factory;
    // The factory maps the name from typeid to the name used in files. The base emitter maps to an
    // empty text, which matches the class_name="" that stands for it in the XML.
    EXPECT_EQ(factory.getClassName(typeid(ParticleBoxEmitter).name()), "ParticleBoxEmitter");
    EXPECT_EQ(factory.getClassName(typeid(ParticleEmitter).name()), "");
    EXPECT_EQ(factory.getClassName(typeid(ParticleAutoRotateAffector).name()), "ParticleAutoRotateAffector");
    // Copying must also work for the plain base affector and must give back exactly that class.
    std::unique_ptr<ParticleAffector> plain(factory.createCopy<ParticleAffector>(ParticleAffector()));
    EXPECT_EQ(classOf(plain.get()), typeid(ParticleAffector));
    files.system->releaseFX(fx);
}

TEST_F(FileTest, CurveRoundTripsThroughTheArchive)
{
    TimedValueInterval<float> curve;
    // The line count is set before the keys, since addKey treats a line past the count as a fatal
    // error.
    curve.mLinesCount = 2;
    curve.mMinValue = -4.5f;
    curve.mMaxValue = 8.25f;
    curve.mSingleLine = true;
    // The key at 100 goes in before the one at 0, so that a reader or writer that sorts keys would
    // be noticed.
    curve.addKey(0, 100, 20.0f);
    curve.addKey(0, 0, 10.0f);
    curve.addKey(1, 50, -3.5f);
    TimedValueInterval<Color> colours;
    colours.mLinesCount = 1;
    colours.mMaxValue = Color::fromBytes(1, 2, 3, 4);
    colours.addKey(0, 0, Color::fromBytes(200, 100, 50, 255));
    colours.addKey(0, 70, Color::fromBytes(0, 10, 20, 30));
    // Both curves go into one archive under different names; the text then becomes a package file,
    // so reading uses the normal file path.
    XmlOArchive out;
    out << makeNvp("mForce", curve) << makeNvp("mParticleColor", colours);
    files.add("curve_fx", out.toString());
    files.start();

    XmlIArchive in("default", "curve_fx", true);
    // Starts with arguments that differ from the saved limits and line count, so that values left
    // over from construction would show.
    TimedValueInterval<float> read(0.0f, 1.0f, 3);
    TimedValueInterval<Color> readColours;
    in >> makeNvp("mForce", read) >> makeNvp("mParticleColor", readColours);
    EXPECT_EQ(read.mLinesCount, 2);
    EXPECT_EQ(read.mMinValue, -4.5f);
    EXPECT_EQ(read.mMaxValue, 8.25f);
    EXPECT_TRUE(read.mSingleLine);
    ASSERT_EQ(read.mValues.size(), 2u);
    ASSERT_EQ(read.mValues[0].size(), 2u);
    EXPECT_EQ(read.mValues[0][0].time, 100);  // key order is kept
    // Covers times before the first key, on keys, between them and after the last one. The
    // original curve serves as the reference, so the test checks the round trip and not the
    // interpolation itself.
    for (int t : {-10, 0, 33, 50, 100, 140})
        for (int line : {0, 1})
            EXPECT_EQ(read.getLineValue(line, t), curve.getLineValue(line, t));
    EXPECT_EQ(readColours.mMaxValue, Color::fromBytes(1, 2, 3, 4));
    // Both keys and the midpoint at 35, where the colour has to be blended.
    for (int t : {0, 35, 70})
        EXPECT_EQ(readColours.getValue(t), colours.getValue(t));
}

TEST_F(FileTest, EffectRoundTripsThroughTheArchive)
{
    files.add("all_fx", everythingXml());
    files.start();
    const ParticleFX* loaded = files.system->getPrototype("all_fx");
    ParticleFX* fx = files.system->createFX("all_fx", true);
    loaded = files.system->getPrototype("all_fx");
    XmlOArchive out;
    ParticleFX* saved = const_cast<ParticleFX*>(loaded);
    out << makeNvp("ParticleFX", saved);
    // Overwrites the effect's file in place. The package list already names this path, so the next
    // archive reads the new text without another add or start.
    files.write("fx/all_fx.xml", out.toString());

    XmlIArchive in("default", "all_fx", true);
    // Starts null, so the archive has to create the effect itself as well as fill it.
    ParticleFX* again = nullptr;
    in >> makeNvp("ParticleFX", again);
    ASSERT_NE(again, nullptr);
    // The sizes must agree before the loop indexes both lists.
    ASSERT_EQ(again->mParticleEmitters.size(), loaded->mParticleEmitters.size());
    for (size_t i = 0; i < again->mParticleEmitters.size(); ++i) {
        const ParticleEmitter& a = *again->mParticleEmitters[i];
        const ParticleEmitter& b = *loaded->mParticleEmitters[i];
        EXPECT_EQ(a.getClassName(), b.getClassName());
        EXPECT_EQ(a.mParticleAffectors.size(), b.mParticleAffectors.size());
        EXPECT_EQ(a.mMaxParticlesCount, b.mMaxParticlesCount);
        EXPECT_EQ(a.mEmitRate.getValue(40), b.mEmitRate.getValue(40));
    }
    EXPECT_EQ(dynamic_cast<ParticleBoxEmitter*>(again->mParticleEmitters[0])->mRect, Rect(-10, -5, 10, 5));
    EXPECT_TRUE(again->mDestroyIfDead);
    // This effect came from the archive and not from createFX, so it is deleted here instead of
    // being released to the system.
    delete again;
    files.system->releaseFX(fx);
}

TEST_F(FileTest, DamagedNumbersAndCountsAreBounded)
{
    // States two billion lines but holds one, and gives a line count of 7. The keys add a value
    // that is not a number, the largest int as a time, and 1e300, which does not fit a float.
    const std::string curve =
        "<mEmitRate><mValues sz=\"2000000000\"><e0 sz=\"2\"><e0><time v=\"0\"/><value v=\"nan\"/></e0>"
        "<e1><time v=\"2147483647\"/><value v=\"1e300\"/></e1></e0></mValues><mLinesCount v=\"7\"/></mEmitRate>";
    // Infinite and undefined coordinates, a negative segment count and an enormous pool. The life
    // time of 1e-40 is above zero but so small that dividing by it overflows a float.
    files.add("bad_fx", effectXml({emitterXml("ParticleCircleEmitter",
                                              "<mRadius v=\"inf\"/><mMaxParticlesCount v=\"2000000000\"/>"
                                              "<mMaxSegments v=\"-100\"/><mUseTails v=\"1\"/><mHeadSize v=\"-9\"/>"
                                              "<mEmitterLifeTime v=\"1e-40\"/><mLooped v=\"1\"/><mPosition x=\"-inf\" y=\"nan\"/>" +
                                                  curve + flatXml("mInitialLifeTime", 1e30f))}));
    files.start();
    ParticleFX* fx = files.system->createFX("bad_fx", true);
    ASSERT_NE(fx, nullptr);
    auto* e = dynamic_cast<ParticleCircleEmitter*>(fx->mParticleEmitters[0]);
    // mUseTails is on, so the smaller limit for tailed pools applies instead of kMaxPoolSize.
    EXPECT_EQ(e->mMaxParticlesCount, ParticleEmitter::kMaxTailedPoolSize);  // tails cost a ring each
    EXPECT_EQ(e->tailParams().mMaxSegments, 0);
    EXPECT_EQ(e->mEmitRate.mLinesCount, 1);  // made to agree with the lines read
    // The mismatch is repaired and reported as a warning, so the effect still loads.
    EXPECT_TRUE(files.log.contains("states 7 lines and holds 1", "WARNING"));
    EXPECT_TRUE(std::isfinite(e->mRadius));
    EXPECT_TRUE(test::finite(e->mPosition));
    for (int i = 0; i < 5; ++i)
        fx->update(0.1f);
    // Dead slots are checked as well, so no bad number may remain anywhere in the pool.
    for (const Particle& p : e->particles())
        ASSERT_TRUE(test::finite(p.position));
    files.system->releaseFX(fx);
}

TEST_F(FileTest, PositionAnimationDrivesTheEffectAndFinishes)
{
    // The path moves from (0, 0) to (10, 20) in the first second, rests there for another, and
    // ends on a frame without duration, so it is 2 s long.
    files.add("path_lua", "Animation = { Frames = { { duration = 1, pos = {0, 0} }, { duration = 1, pos = {10, 20} },"
                          " { duration = 0, pos = {10, 20} } } }\n", ".lua");
    // Builds the same effect with only the script name and the loop flag changed, so that
    // differences between the three effects come from the animation.
    const auto withAnimation = [](const std::string& script, bool looped) {
        return effectXml({emitterXml("ParticlePointEmitter", kBase)},
                         "<mAnimationFilename v=\"" + script + "\"/><mLoopedAnimation v=\"" +
                             (looped ? "true" : "false") + "\"/>");
    };
    files.add("once_fx", withAnimation("path_lua", false));
    files.add("loop_fx", withAnimation("path_lua", true));
    // This script name is never added to the package, so it cannot be found.
    files.add("lost_fx", withAnimation("no_such_lua", false));
    files.start();

    ParticleFX* once = files.system->createFX("once_fx", true);
    ParticleFX* loop = files.system->createFX("loop_fx", true);
    ParticleFX* lost = files.system->createFX("lost_fx", true);
    ASSERT_NE(once->mAnimation, nullptr);
    EXPECT_EQ(lost->mAnimation, nullptr);  // a script that does not load: no animation, no error
    for (ParticleFX* fx : {once, loop, lost})
        fx->update(0.5f);
    // Halfway through the first frame, the position is halfway between the two points.
    EXPECT_EQ(once->mPosition, Vector2<float>(5.0f, 10.0f));
    for (ParticleFX* fx : {once, loop, lost})
        fx->update(1.0f);
    // The clock is at 1.5 s, inside the resting frame: standing still is not yet the end.
    EXPECT_FALSE(once->mFinished);
    for (ParticleFX* fx : {once, loop, lost})
        fx->update(0.5f);
    // At 2.0 s the script has run out.
    EXPECT_TRUE(once->mFinished);
    // The emitter itself is looped and would go on; the finished animation alone ends the effect.
    EXPECT_TRUE(once->isDead());
    // The looped script starts over at its end, and the effect without an animation has nothing
    // that could finish.
    EXPECT_FALSE(loop->mFinished);
    EXPECT_FALSE(lost->mFinished);
    // restart winds the animation back; finished keeps its value until the next update.
    once->restart();
    EXPECT_EQ(once->mAnimation->mTime, 0.0f);
    once->update(0.1f);
    // The update sets the flag again from the rewound animation, which is only 0.1 s into its
    // path.
    EXPECT_FALSE(once->mFinished);
    for (ParticleFX* fx : {once, loop, lost})
        files.system->releaseFX(fx);
}

} // namespace
} // namespace VX
