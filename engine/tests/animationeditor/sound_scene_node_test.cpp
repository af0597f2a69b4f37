// Sound scene nodes over the sound manager on OpenAL Soft's null device, with the sounds of the
// built media: when a sound starts and stops, fading with the world alpha, copies and the loader.
#include "../render/render_fixture.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/sprite_xml_cache.h"
#include "animationeditor/sound_scene_node.h"
#include "scene_fixture.h"
#include "scene_test_helpers.h"
#include "sound_system/sound_manager.h"
#include "sound_system/sound_oal.h"

#include <gtest/gtest.h>

namespace AE {
namespace {

// Name of a sound resource in the built media. The tests need it to resolve to an index above 0.
const char kTheme[] = "intro_theme_sound";

// Gives each test the media, a sound manager and an empty root node. The manager is made after the
// media it loads sounds from, and a handle of 0 on a node means that it holds no sound.
class SoundNode : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test::MediaRoot::built()) << "build the content target";
        media = std::make_unique<test::MediaRoot>();
        manager = std::make_unique<VX::SoundManager>();
        ASSERT_TRUE(manager->isDeviceReady());
    }
    // Runs the set-up backwards: the nodes go while the manager that plays their sounds still
    // exists, and the media goes last. It also runs after a failed SetUp, where resetting an empty
    // pointer does nothing.
    void TearDown() override
    {
        clearSpriteXmlCache();
        root.reset();
        manager.reset();
        media.reset();
    }
    // A sound node playing the theme from key frame 0, under a root.
    SoundSceneNode* addNode(ISceneNode& root, bool fading = false)
    {
        auto* node = new SoundSceneNode();
        root.addChild(node, true);
        node->setSound(kTheme, VX::kSoundGroupMusic);
        node->setFading(fading);
        node->setColor(VX::Color(0xFFFFFFFFu));
        // Key frame 0 carries play 1 and volume 0.8. The node still stays silent until the scene
        // is played and updated.
        node->writeSoundKeyFrame(0, 1, 0.8f);
        return node;
    }

    VX::test::ScopedLogCapture log;
    std::unique_ptr<test::MediaRoot> media;
    std::unique_ptr<VX::SoundManager> manager;
    std::unique_ptr<ISceneNode> root{test::makeNode("root")};
};

// Neither an update without play nor play by itself makes a sound: the handle is created in the
// first update after play(true). With fading off, the volume is the key's 0.8 unchanged.
TEST_F(SoundNode, ASoundStartsAtTheFirstUpdateAfterPlay)
{
    SoundSceneNode* node = addNode(*root);
    ASSERT_GT(node->getSoundIndex(), 0);
    root->update(0.02f);
    EXPECT_EQ(node->getSoundHandle(), 0) << "not playing yet";
    root->play(true);
    root->update(0.02f);
    ASSERT_NE(node->getSoundHandle(), 0);
    EXPECT_TRUE(manager->isSoundPlaying(node->getSoundHandle()));
    EXPECT_FLOAT_EQ(manager->getSound(node->getSoundHandle())->getVolume(), 0.8f);
    EXPECT_TRUE(log.contains("SoundSceneNode::updateDerived, createAndPlay"));
}

TEST_F(SoundNode, StoppingTheSceneSilencesItAndResetsPlay)
{
    SoundSceneNode* node = addNode(*root);
    root->play(true);
    root->update(0.02f);
    // Kept in a local because stopping clears the node's handle, and the manager can be asked
    // about the sound only by its number.
    const std::int32_t handle = node->getSoundHandle();
    ASSERT_NE(handle, 0);
    // Takes effect at once, with no update in between, unlike disabling a node. The play value
    // from the key frame is cleared as well.
    root->stop(true);
    EXPECT_EQ(node->getSoundHandle(), 0);
    EXPECT_EQ(node->getPlay(), 0);
    EXPECT_FALSE(manager->isSoundPlaying(handle));
}

// setEnabled only changes the node's state; the sound plays on until the next update sees it and
// clears the handle.
TEST_F(SoundNode, DisablingStopsTheSoundAtTheNextUpdate)
{
    SoundSceneNode* node = addNode(*root);
    root->play(true);
    root->update(0.02f);
    const std::int32_t handle = node->getSoundHandle();
    node->setEnabled(false);
    EXPECT_TRUE(manager->isSoundPlaying(handle));
    root->update(0.02f);
    EXPECT_FALSE(manager->isSoundPlaying(handle));
    EXPECT_EQ(node->getSoundHandle(), 0);
}

// The root fades from alpha 255 to 0 over one second and the white child inherits that alpha. At
// 0.25 s it is 191 of 255, about 0.749, so the volume is about 0.599.
TEST_F(SoundNode, FadingFollowsTheWorldAlpha)
{
    SoundSceneNode* node = addNode(*root, true);
    root->writeKeyFrame(0, 0, 0, 0, 0, 1, 1, VX::Color(0xFFFFFFFFu), VX::Matrix3(), 0, 0);
    root->writeKeyFrame(24, 0, 0, 0, 0, 1, 1, VX::Color(0x00FFFFFFu), VX::Matrix3(), 0, 0);
    root->play(true);
    root->update(0.0f);
    for (const float t : {0.25f, 0.5f, 0.75f}) {
        root->setTime(t, false);
        // A step of 0 recomputes world colour and volume at the time just set without moving past
        // it.
        root->update(0.0f);
        const float alpha = float(root->getWorldColor().a()) / 255.0f;
        ASSERT_NE(node->getSoundHandle(), 0);
        // Uses the alpha read back from the root, already rounded to a byte, so the tolerance can
        // be tight. The comparison with 1 - t below has to allow for that rounding.
        EXPECT_NEAR(manager->getSound(node->getSoundHandle())->getVolume(), 0.8f * alpha, 1e-5f) << t;
        EXPECT_NEAR(alpha, 1.0f - t, 0.01f);
    }
}

// The copy is made while the original is playing. It takes over the sound index and volume but not
// the handle; with a shared handle, stopping one node would silence the other. Cloned without a
// parent, the copy belongs to the caller.
TEST_F(SoundNode, ACopyStartsSilentOnTheSameResource)
{
    SoundSceneNode* node = addNode(*root);
    root->play(true);
    root->update(0.02f);
    std::unique_ptr<ISceneNode> copied(node->clone(nullptr));
    auto* copy = dynamic_cast<SoundSceneNode*>(copied.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getSoundHandle(), 0);
    EXPECT_EQ(copy->getSoundIndex(), node->getSoundIndex());
    EXPECT_FLOAT_EQ(copy->getVolume(), node->getVolume());
}

TEST_F(SoundNode, TheLoaderKeepsScaleOneInSoundFrames)
{
    // Declared before the scene so that it is destroyed after it: the scene's sprites need the
    // renderer for as long as they live.
    VX::test::RenderEnvironment render;  // the showcase's sprites
    std::unique_ptr<ISceneNode> scene(loadScene("scene_showcase_xml"));
    ASSERT_TRUE(scene);
    auto* sound = dynamic_cast<SoundSceneNode*>(findNode(scene.get(), "chime"));
    ASSERT_NE(sound, nullptr);
    EXPECT_GT(sound->getSoundIndex(), 0);
    // Goes through the key frames by index, since getKeyValue takes the position of a key and not
    // its frame number.
    for (std::size_t k = 0; k < sound->getKeyFrameNumbers().size(); ++k) {
        EXPECT_EQ(sound->getAnimation().getKeyValue<float>("scaleX", int(k)), 1.0f);
        EXPECT_EQ(sound->getAnimation().getKeyValue<float>("scaleY", int(k)), 1.0f);
    }
    EXPECT_EQ(sound->getColor(), VX::Color(0xFFFFFFFFu));
}

} // namespace
} // namespace AE
