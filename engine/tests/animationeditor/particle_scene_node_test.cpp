// Particle scene nodes: the system's own update switched off, play freezing the effect, setTime
// restarting it, alpha from the world colour, placement without rotation or scale, copies and the
// loader's particle Objects.
#include "../particles/effect_files_fixture.h"
#include "../render/render_fixture.h"
#include "animationeditor/particle_scene_node.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_loader.h"
#include "particles/particle_emitter.h"
#include "particles/particle_fx.h"
#include "scene_test_helpers.h"

#include <gtest/gtest.h>

namespace AE {
namespace {

using VX::test::effectXml;
using VX::test::emitterXml;
using VX::test::flatXml;

// One point emitter giving birth for ten seconds, particles living one second.
std::string longEffect()
{
    // At ten births a second and a life of one second about ten particles live at once, well under
    // the limit of 50, so the limit does not disturb the tests. The unlooped ten seconds outlast
    // the latest emitter time checked here, 2.5 seconds.
    return effectXml({emitterXml("ParticlePointEmitter", "<mMaxParticlesCount v=\"50\"/>" + flatXml("mEmitRate", 10) +
                                                              flatXml("mInitialLifeTime", 1) +
                                                              "<mEmitterLifeTime v=\"10\"/><mLooped v=\"false\"/>")});
}

// Each test gets its own effect files. The effect and the scene text are added before
// files.start(), and files.system is touched after it.
class ParticleNode : public ::testing::Test {
protected:
    // The system's own update is forced on here because constructing a node switches it off; every
    // test thus begins from the same state. sceneXml() is called from SetUp and not from a
    // constructor, so a derived fixture's override is the one used.
    void SetUp() override
    {
        files.add("long_fx", longEffect());
        files.add("scene_xml", sceneXml(), "");
        files.start();
        files.system->autoUpdate = true;
    }
    // The nodes made in a test have cleared the flag by now, so it is put back on before the
    // fixture goes away.
    void TearDown() override { files.system->autoUpdate = true; }

    virtual std::string sceneXml() const { return "<Scene/>"; }
    // Reads the first emitter's clock, which shows how far the effect has really run. The node
    // must have an effect with at least one emitter, since neither is checked.
    float emitterTime(const ParticleSceneNode& node) const
    {
        return node.getEffect()->mParticleEmitters.front()->getTime();
    }
    // The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that
    // returns a value. A failed setEffect therefore still returns a node, and the test goes on
    // with it.
    std::unique_ptr<ParticleSceneNode> makeNode()
    {
        auto node = std::make_unique<ParticleSceneNode>();
        EXPECT_TRUE(node->setEffect("long_fx"));
        return node;
    }

    VX::test::EffectFiles files;
};

TEST_F(ParticleNode, TheFirstNodeSwitchesTheSystemsOwnUpdateOff)
{
    // Without this precondition the check after the constructor would also pass if the flag had
    // been off all along.
    ASSERT_TRUE(files.system->autoUpdate);
    ParticleSceneNode node;
    EXPECT_FALSE(files.system->autoUpdate);
    EXPECT_EQ(node.getEmitCoef(), 1.0f);
    EXPECT_EQ(node.getPlay(), 1);
    // With no effect set the node still reports a 64 by 64 size, yet a hit test at its origin
    // fails.
    EXPECT_EQ(node.getSize(), VX::Vector2<float>(64.0f, 64.0f));
    EXPECT_FALSE(node.hitTest(0.0f, 0.0f));
}

TEST_F(ParticleNode, PlayZeroFreezesTheEffectWhereItIs)
{
    // The last argument is the frame number and the one before it the play value: on at frame 0,
    // off at 12, on again at 24. At 24 frames a second these lie at 0, 0.5 and 1 second.
    auto node = makeNode();
    node->writeKeyFrameValues(0, 0, 0, 1.0f, 0, 0, 1, 0);
    node->writeKeyFrameValues(0, 0, 0, 1.0f, 0, 0, 0, 12);
    node->writeKeyFrameValues(0, 0, 0, 1.0f, 0, 0, 1, 24);
    node->play(false);
    node->update(0.25f);
    EXPECT_FLOAT_EQ(emitterTime(*node), 0.25f);
    // The node's time reaches 0.55 s, past the key at 0.5 s. The play value found at the end of
    // the step governs the whole step, so the emitter does not even get the 0.05... part before
    // the key and stays at 0.25 s.
    node->update(0.3f);
    EXPECT_EQ(node->getPlay(), 0);
    EXPECT_FALSE(node->getEffect()->mActive);
    EXPECT_FLOAT_EQ(emitterTime(*node), 0.25f);
    // The time is now 1.05 s, past the key that switches play on. The effect receives the full 0.5
    // s step, giving 0.25 + 0.5 = 0.75, and not just the 0.05 s after the key.
    node->update(0.5f);
    EXPECT_TRUE(node->getEffect()->mActive);
    EXPECT_FLOAT_EQ(emitterTime(*node), 0.75f);
    // A node that does not play leaves its effect alone.
    node->stop(false);
    node->update(0.5f);
    EXPECT_FLOAT_EQ(emitterTime(*node), 0.75f);
}

TEST_F(ParticleNode, SettingTheTimeRestartsTheEffectAndRunsItThatFar)
{
    auto node = makeNode();
    node->play(false);
    node->update(1.0f);
    // The emitter already stands at 1 s. Merely running 2.5 s further would give 3.5, so reading
    // 2.5 proves the restart; the step back to 0.5 below needs one as well.
    node->setTime(2.5f, false);
    EXPECT_FLOAT_EQ(emitterTime(*node), 2.5f);
    node->setTime(0.5f, false);
    EXPECT_FLOAT_EQ(emitterTime(*node), 0.5f);
    // Half a second at ten births a second leaves particles alive, so the restarted effect was
    // really simulated and its clock not just set.
    EXPECT_GT(node->getEffect()->mParticleEmitters.front()->getLiveCount(), 0);
}

TEST_F(ParticleNode, TheWorldAlphaFadesOrHidesTheEffect)
{
    test::ScopedSceneFormat format(1);
    VX::test::RenderEnvironment render;
    std::unique_ptr<ISceneNode> root(test::makeNode("root"));
    // The node is released because the root takes it over as a child; the raw pointer stays usable
    // as long as the root lives.
    auto* node = makeNode().release();
    root->addChild(node, true);
    node->setPosition({30.0f, 40.0f});
    node->setRotation(45.0f);
    node->setScaleX(3.0f);
    // The order of the cases matters: 128 comes last, so the alpha checked after the loop is the
    // one from the drawn pass.
    for (const auto& [alpha, drawn] : {std::pair{1, false}, std::pair{128, true}}) {
        root->setColor(VX::Color::fromBytes(255, 255, 255, std::uint8_t(alpha)));
        // The position serves as a mark of drawing. It is cleared before each pass, and drawing
        // writes the node's place (30, 40) into it; with a world alpha of 1 out of 255 the effect
        // is skipped and the zero remains.
        node->getEffect()->mPosition = VX::Vector2<float>();
        root->update(0.0f);
        drawScene(root.get());
        EXPECT_EQ(node->getEffect()->mPosition == VX::Vector2<float>(30.0f, 40.0f), drawn) << alpha;
    }
    EXPECT_NEAR(node->getEffect()->mParticleEmitters.front()->getAlpha(), 128.0f / 255.0f, 1e-6f);
    // Fading works through the emitter's alpha alone; the rate of births is not scaled with it.
    EXPECT_EQ(node->getEffect()->mParticleEmitters.front()->getEmitCoef(), 1.0f);
}

TEST_F(ParticleNode, ACopyTakesItsOwnEffect)
{
    auto node = makeNode();
    // The two settings behave differently in a copy: the play value 5 is not carried over and the
    // copy starts at 1, while the emission coefficient 0.25 is.
    node->setPlay(5);
    node->setEmitCoef(0.25f);
    std::unique_ptr<ISceneNode> copied(node->clone(nullptr));
    auto* copy = dynamic_cast<ParticleSceneNode*>(copied.get());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->getEffect(), nullptr);
    EXPECT_NE(copy->getEffect(), node->getEffect());
    EXPECT_EQ(copy->getPlay(), 1);
    EXPECT_EQ(copy->getEmitCoef(), 0.25f);
    EXPECT_EQ(copy->getFileName(), "long_fx");
}

// Collects the names the loader reports, so that a test can check both which effects failed and
// how often.
struct NotedEffects : SceneLoaderListener {
    std::vector<std::string> names;
    void onEffectFailed(SceneLoader&, const std::string& name) override { names.push_back(name); }
};

class ParticleObjects : public ParticleNode {
protected:
    // The first object gives values a particle node must ignore or change, such as angle, scaleX
    // and play="3", and leaves emitCoef out. The second names an effect that does not exist but
    // does give emitCoef, so the two show both sides of each rule.
    std::string sceneXml() const override
    {
        return R"(<Scene>
  <Object type="ParticleFX" name="spark" filename="long_fx">
    <Parameters X="5" Y="6" Z="2" angle="30" scaleX="4" Enable="1" color="128"/>
    <frames><frame StartFrame="0"><Attributes X="5" Y="6" Z="2" scaleX="9" R="1" G="1" B="1" A="1" play="3"/></frame></frames>
  </Object>
  <Object type="ParticleFX" name="lost" filename="no_fx"><Parameters Enable="1" emitCoef="2"/></Object>
</Scene>)";
    }
};

TEST_F(ParticleObjects, MissingEmissionIsZeroFramesHaveScaleOneAndLostEffectsAreTold)
{
    NotedEffects noted;
    SceneLoader loader;
    loader.addListener(&noted);
    ISceneNode* root = nullptr;
    ASSERT_TRUE(SceneLoader::loadFile(root, "scene_xml", loader));
    // Takes over the loaded tree, which loadFile hands out as a raw pointer, so it is freed even
    // when a later ASSERT leaves the test.
    std::unique_ptr<ISceneNode> owned(root);
    EXPECT_EQ(noted.names, std::vector<std::string>{"no_fx"});
    auto* spark = dynamic_cast<ParticleSceneNode*>(root->findChild("spark"));
    auto* lost = dynamic_cast<ParticleSceneNode*>(root->findChild("lost"));
    ASSERT_TRUE(spark && lost);
    EXPECT_EQ(spark->getEmitCoef(), 0.0f);
    EXPECT_EQ(lost->getEmitCoef(), 2.0f);
    // A missing effect does not drop the object: the node stays in the tree with its emitCoef of
    // 2, a null effect and, as no colour was given, opaque white.
    EXPECT_EQ(lost->getEffect(), nullptr);
    EXPECT_EQ(lost->getColor(), VX::Color(0xFFFFFFFFu));
    // The frame says scaleX="9" and play="3", but both keys hold 1.
    EXPECT_EQ(spark->getAnimation().getKeyValue<float>("scaleX", 0), 1.0f);
    EXPECT_EQ(spark->getAnimation().getKeyValue<std::int32_t>("play", 0), 1);
    EXPECT_EQ(spark->getRotation(), 0.0f);
    EXPECT_EQ(spark->getPosition(), VX::Vector2<float>(5.0f, 6.0f));
}

} // namespace
} // namespace AE
