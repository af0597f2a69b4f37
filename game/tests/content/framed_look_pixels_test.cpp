// What the player sees of the notices and of the quest's second and third backgrounds, drawn off
// screen against reference images: the notice ("Congratulations! The puzzle mode is open to you",
// an achievement's progress) on the framed panel every window has, its light rim round a dark body;
// the second background's jar on a stump of bark, not on a black bar; the third's door in a mill of
// stone lighter than the night sky around it, not in a rectangle darker than the sky.
#include "../../../engine/tests/animationeditor/scene_test_helpers.h"
#include "../../../engine/tests/render/reference_image.h"
#include "animationeditor/scene_drawing.h"
#include "animationeditor/scene_format.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "scene_pixels.h"
#include "support/pixel_colours.h"
#include "support/shipped_game.h"
#include "text/text_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kLookWidth = 1280;
constexpr int kLookHeight = 960;

// The mean brightness (0..255, the channels' mean) of the rectangle of a full scene.
float lookBrightness(const std::vector<std::uint32_t>& px, int left, int top, int right, int bottom)
{
    double sum = 0.0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const std::uint32_t p = VX::test::colourAt(px, kLookWidth, x, y);
            sum += double(game_test::red(p) + game_test::green(p) + game_test::blue(p));
        }
    return float(sum / (3.0 * double(right - left) * double(bottom - top)));
}

// The window panel's light rim (#9FD8E0) crosses row y somewhere in [left, right).
bool lookRimCrosses(const std::vector<std::uint32_t>& px, int left, int right, int y)
{
    for (int x = left; x < right; ++x) {
        const std::uint32_t p = VX::test::colourAt(px, kLookWidth, x, y);
        if (game_test::green(p) >= 150 && game_test::blue(p) >= 150)
            return true;
    }
    return false;
}

class FramedLook : public game_test::ShippedGameTest
{
protected:
    void SetUp() override
    {
        ShippedGameTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_NO_FATAL_FAILURE(openOffscreen(kLookWidth, kLookHeight));
    }
    // The scene drawn on black, the whole virtual screen.
    std::vector<std::uint32_t> drawn(AE::ISceneNode* scene)
    {
        VX::test::drawFrame(*mRender, [&] { AE::drawScene(scene); });
        std::vector<std::uint32_t> px = VX::test::drawFrame(*mRender, [&] { AE::drawScene(scene); });
        EXPECT_EQ(px.size(), std::size_t(kLookWidth) * kLookHeight);
        return px;
    }
    // The named scene as loaded, drawn.
    std::vector<std::uint32_t> drawnAsLoaded(const char* name)
    {
        std::unique_ptr<AE::ISceneNode> scene(AE::loadScene(name));
        EXPECT_NE(scene, nullptr) << name;
        if (!scene)
            return {};
        scene->update(0.0f);
        return drawn(scene.get());
    }
    ::testing::AssertionResult matches(const char* ref, const std::vector<std::uint32_t>& px)
    {
        if (px.size() != std::size_t(kLookWidth) * kLookHeight)
            return ::testing::AssertionFailure() << "nothing drawn";
        return VX::test::matchesReference(ref, VX::test::quarter(px, kLookWidth, kLookHeight), kLookWidth / 4,
                                          kLookHeight / 4, 3);
    }

    AE::test::ScopedSceneFormat mFormat{1}; // the game's scenes
};

TEST_F(FramedLook, AModeNoticeStandsOnTheWindowsFramedPanel)
{
    std::unique_ptr<AE::ISceneNode> notice(AE::loadScene("popup_achievement_ui_scene_xml"));
    ASSERT_NE(notice, nullptr);
    // As the pop-up shows a mode that opened: the title and the description, no badge or border.
    notice->play(true);
    notice->update(1.0f);
    for (const char* hidden : {"/root_group/achiev_img", "/root_group/desc_text", "/root_group/borders"})
        notice->findByPath(hidden)->setEnabled(false);
    auto* title = dynamic_cast<AE::TextSceneNode*>(notice->findByPath("/root_group/brief_text"));
    auto* text = dynamic_cast<AE::TextSceneNode*>(notice->findByPath("/root_group/desc2_text"));
    ASSERT_TRUE(title && text);
    title->setWideText(VX::localizedText("CONGRATULATIONS"));
    text->setWideText(VX::localizedText("AVAILABLE_PUZZLE_MODE_DESC"));
    notice->update(0.0f);
    const std::vector<std::uint32_t> px = drawn(notice.get());
    ASSERT_FALSE(px.empty());
    EXPECT_TRUE(matches("notice_mode_open", px));

    // The panel's light rim stands round its left edge, halfway down (the notice rests at (400, 24),
    // its panel 10 units in), and its body inside is dark.
    EXPECT_TRUE(lookRimCrosses(px, 404, 418, 104)) << "no light rim round the notice";
    EXPECT_LT(lookBrightness(px, 430, 150, 550, 170), 80.0f) << "the body is dark";
}

// The relax mode's rank notice wears the same frame (it rests at (20, 760), its panel 10 units in).
TEST_F(FramedLook, TheRankNoticeStandsOnTheWindowsFramedPanel)
{
    std::unique_ptr<AE::ISceneNode> notice(AE::loadScene("popup_rank_ui_scene_xml"));
    ASSERT_NE(notice, nullptr);
    notice->play(true);
    notice->update(1.0f);
    const std::vector<std::uint32_t> px = drawn(notice.get());
    ASSERT_FALSE(px.empty());
    EXPECT_TRUE(matches("notice_rank", px));
    EXPECT_TRUE(lookRimCrosses(px, 24, 38, 840)) << "no light rim round the notice";
}

TEST_F(FramedLook, TheQuestsJarStandsOnAStumpAndItsDoorInAMillLighterThanTheSky)
{
    const std::vector<std::uint32_t> second = drawnAsLoaded("quest_back_2_xml");
    ASSERT_FALSE(second.empty());
    EXPECT_TRUE(matches("quest_back_2_jar_on_stump", second));
    // Under the jar the stump's bark, no darker than the night beside it.
    EXPECT_GE(lookBrightness(second, 950, 400, 990, 500), lookBrightness(second, 820, 400, 860, 500))
        << "a dark bar under the jar";

    const std::vector<std::uint32_t> third = drawnAsLoaded("quest_back_3_xml");
    ASSERT_FALSE(third.empty());
    EXPECT_TRUE(matches("quest_back_3_door_in_mill", third));
    // Beside the door the mill's wall, lighter than the sky left of the mill.
    EXPECT_GT(lookBrightness(third, 920, 480, 1000, 680), lookBrightness(third, 300, 300, 500, 420))
        << "the door stands in a rectangle darker than the sky";
}

} // namespace
