// Window titles in the shipped window scenes: a centred title drawn larger scales its text area
// with it, so the area must still be centred over the window's panel.
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "support/shipped_game.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using WindowTitles = game_test::ShippedGameTest;

TEST_F(WindowTitles, ACentredTitleSitsOverTheMiddleOfItsWindow)
{
    const struct
    {
        const char* scene;
        const char* title;
        float windowWidth;
    } cases[] = {
        {"options_wnd_scene_xml", "/root/title", 600.0f},
        {"help_wnd_small_scene_xml", "/root_group/title", 640.0f},
        {"stats_wnd_scene_xml", "/stats_wnd/window/title", 600.0f},
        {"hint_window_scene_xml", "/root/title", 880.0f},
    };
    for (const auto& c : cases) {
        std::unique_ptr<AE::ISceneNode> scene(AE::loadScene(c.scene));
        ASSERT_NE(scene, nullptr) << c.scene;
        scene->update(0.0f);
        auto* title = dynamic_cast<AE::TextSceneNode*>(scene->findByPath(c.title));
        ASSERT_NE(title, nullptr) << c.scene << " " << c.title;
        const VX::Vector2<float> middle = title->getWorldMatrix().transformPoint({title->getSize().x / 2, 0.0f});
        EXPECT_NEAR(middle.x, c.windowWidth / 2, 1.0f) << c.scene;
    }
}

} // namespace
