/*
 * Checks the loading scene with and without its content. With the built media folder, create() has
 * to give a looped root whose children are already playing and whose time is past zero. With a
 * plain test game the root stays null, and update() and draw() still have to be callable.
 */
#include "application/loading_scene.h"

#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_xml_cache.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(LoadingSceneTest, TheShippedSceneIsAlreadyInMotionWhenItFirstShows)
{
    struct stat st{};
    if (stat(VX_BINARY_DIR "/bin/media/config.lua", &st) != 0)
        GTEST_SKIP() << "the content is not built";
    test::TestGame game(VX_BINARY_DIR "/bin/media/");
    {
        // The inner block destroys the scene before the sprite XML cache is cleared, while the
        // game is still alive.
        LoadingScene scene;
        scene.create();
        ASSERT_NE(scene.getRoot(), nullptr);
        EXPECT_TRUE(scene.getRoot()->isLooped());
        ASSERT_FALSE(scene.getRoot()->getChildren().empty());
        for (AE::ISceneNode* child : scene.getRoot()->getChildren())
            EXPECT_TRUE(child->isPlaying()) << child->getName();
        EXPECT_GT(scene.getRoot()->getMaxCurrentTime(), 0.0f) << "warmed up";
    }
    // The sheets it parsed go with the engine that read them.
    AE::clearSpriteXmlCache();
}

TEST(LoadingSceneTest, WithoutTheSceneThereIsNothingToShow)
{
    test::TestGame game;
    LoadingScene scene;
    scene.create();
    EXPECT_EQ(scene.getRoot(), nullptr);
    scene.update(0.1f);
    scene.draw();
}

} // namespace
