// The windows of the main menu and of the player's options and help with two buttons or more,
// loaded from the shipped content as the game loads them: every button's plate stands apart from
// the others and inside its window, and every caption, in the shipped texts, fits its plate.
#include "animationeditor/scene_node.h"
#include "support/button_plates.h"
#include "support/shipped_game.h"
#include "ui/ui_label.h"
#include "ui/ui_manager.h"
#include "ui/ui_scene_node.h"
#include "ui/ui_widget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr float kScreenWidth = 1280.0f;
constexpr float kScreenHeight = 960.0f;
// A page without a panel keeps its buttons this far from the screen's edges.
constexpr float kScreenMargin = 40.0f;
// The outer band of a panel's image that holds its shadow, not the panel.
constexpr float kPanelShadow = 16.0f;

struct Window
{
    const char* script;
    const char* table;
};

constexpr Window kWindows[] = {
    {"main_menu_ui", "MainMenu"},
    {"game_modes_menu_ui", "GameModesMenu"},
    {"ask_for_exiting_window_ui", "AskForExitingWindow"},
    {"confirm_continue_wnd_ui", "ConfirmContinueWindow"},
    {"profiles_wnd_ui", "ProfilesWindow"},
    {"profile_name_edit_wnd_ui", "ProfileNameEditWindow"},
    {"ask_for_profile_deletion_window_ui", "AskForProfileDeletionWindow"},
    {"stat_achiev_rating_wnd_ui", "StatAchievRatingWindow"},
    {"options_wnd_ui", "OptionsWindow"},
    {"hint_window_ui", "HintWindow"},
};

// The widest sprite the scene draws, where it draws it: a scene window's panel.
std::optional<VX::Rect> widestSprite(AE::ISceneNode& scene)
{
    std::vector<AE::ISceneNode*> nodes;
    scene.collectNodes(nodes);
    std::optional<VX::Rect> widest;
    for (const AE::ISceneNode* node : nodes) {
        if (node->getType() != AE::ISceneNode::kSprite || !node->isEnabled())
            continue;
        const VX::Vector2<float> a = node->getWorldMatrix().transformPoint({0.0f, 0.0f});
        const VX::Vector2<float> b = node->getWorldMatrix().transformPoint(node->getSize());
        const VX::Rect r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        if (!widest || r.right - r.left > widest->right - widest->left)
            widest = r;
    }
    return widest;
}

// Where the window's buttons must stay: its panel (a scene window's widest sprite, else the first
// sprite under the window) less the panel's shadow; a page (not modal, without a panel) keeps to
// the screen less the margin.
VX::Rect frameOf(VX::UIWidget& window)
{
    std::optional<VX::Rect> panel;
    if (auto* scene = dynamic_cast<VX::UISceneNode*>(&window); window.mModal && scene && scene->getSceneNode())
        panel = widestSprite(*scene->getSceneNode());
    for (const VX::UIWidget* child : window.getChildren())
        if (!panel && child->getType() == VX::UIWidget::kSprite)
            panel = game_test::screenRect(*child);
    if (!panel)
        return {kScreenMargin, kScreenMargin, kScreenWidth - kScreenMargin, kScreenHeight - kScreenMargin};
    return {panel->left + kPanelShadow, panel->top + kPanelShadow, panel->right - kPanelShadow,
            panel->bottom - kPanelShadow};
}

bool inside(const VX::Rect& inner, const VX::Rect& outer)
{
    return outer.left <= inner.left && inner.right <= outer.right && outer.top <= inner.top &&
           inner.bottom <= outer.bottom;
}

std::string describe(const VX::Rect& r)
{
    return "(" + std::to_string(int(r.left)) + ", " + std::to_string(int(r.top)) + ")-(" +
           std::to_string(int(r.right)) + ", " + std::to_string(int(r.bottom)) + ")";
}

// The button with its holder's name: the mode tiles' and the help tabs' buttons share theirs.
std::string nameOf(const VX::UIWidget& button)
{
    return button.getParent() ? button.getParent()->getName() + "/" + button.getName() : button.getName();
}

using WindowButtons = game_test::ShippedGameTest;

TEST_F(WindowButtons, StandApartInsideTheirWindowEachCaptionOnItsPlate)
{
    VX::UIManager* ui = VX::UIManager::getSingleton();
    for (const Window& entry : kWindows) {
        SCOPED_TRACE(entry.table);
        VX::UIWidget* window = ui->loadUI(entry.script, entry.table, nullptr, "default");
        ASSERT_NE(window, nullptr);
        // Scene windows place their scenes on their first update.
        window->update(0.0f);
        const std::vector<VX::UIWidget*> buttons = game_test::buttonsIn(window);
        EXPECT_GE(buttons.size(), 2u);
        const VX::Rect frame = frameOf(*window);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const VX::Rect plate = game_test::screenRect(*buttons[i]);
            EXPECT_TRUE(inside(plate, frame))
                << nameOf(*buttons[i]) << " at " << describe(plate) << " leaves " << describe(frame);
            const VX::UILabel* caption = game_test::fontCaption(buttons[i]);
            // A button's own caption without text leaves the words to its scene.
            const bool ownWords = caption && !caption->getText().empty();
            if (const AE::TextSceneNode* drawn = ownWords ? nullptr : game_test::sceneCaption(buttons[i])) {
                EXPECT_TRUE(game_test::captionFits(*drawn))
                    << nameOf(*buttons[i]) << ": a caption of " << game_test::captionWidth(*drawn) << " on room for "
                    << game_test::captionRoom(*drawn);
            } else if (!caption) {
                ADD_FAILURE() << nameOf(*buttons[i]) << " has no caption in a font";
            } else {
                EXPECT_TRUE(game_test::captionFits(*caption))
                    << nameOf(*buttons[i]) << ": a caption of " << game_test::captionWidth(*caption) << " on room for "
                    << game_test::captionRoom(*caption);
            }
            for (std::size_t j = i + 1; j < buttons.size(); ++j) {
                const VX::Rect other = game_test::screenRect(*buttons[j]);
                EXPECT_FALSE(game_test::overlap(plate, other))
                    << nameOf(*buttons[i]) << " at " << describe(plate) << " overlaps " << nameOf(*buttons[j])
                    << " at " << describe(other);
            }
        }
        EXPECT_EQ(ui->removeWidget(window), 0);
    }
}

} // namespace
