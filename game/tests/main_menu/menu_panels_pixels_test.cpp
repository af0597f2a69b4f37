// The panels the main menu builds when a player first opens them, drawn off screen: each is built
// only then (its textures are not held before), and the frame that shows it first draws it whole,
// as the next frame does, not without the textures that only reach the device at the frame's end.
// The message window likewise, shown by a report the menu makes on the main thread.
#include "game/main_menu/achiev_rating_stats_wnd.h"
#include "game/main_menu/message_wnd.h"
#include "game/main_menu/profiles_window.h"
#include "game/windows/options_window.h"
#include "render/texture_manager.h"
#include "scene_pixels.h"

#include "menu_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

constexpr int kPanelsWidth = 640;
constexpr int kPanelsHeight = 480;

class MenuPanelsPixels : public menu_test::MenuFixture
{
protected:
    // The panel drawn alone into a fresh frame.
    std::vector<std::uint32_t> drawPanel(VX::UIWidget* panel)
    {
        return VX::test::drawFrame(*mRender, [&] {
            panel->clearRenderedTree();
            panel->render(true);
        });
    }
};

bool panelTextureHeld(const char* name)
{
    return VX::TextureManager::getSingleton()->findTexture(name, "default") != nullptr;
}

TEST_F(MenuPanelsPixels, APanelIsBuiltAtItsFirstOpeningAndItsFirstFrameIsWhole)
{
    struct Case
    {
        const char* button;  // on the title page
        const char* texture; // the panel's own picture
        std::function<VX::UIWidget*(MainMenu&)> panel;
    };
    const Case cases[] = {
        {"menu_options", "panel_options_image",
         [](MainMenu& m) { return m.getOptionsWindow() ? m.getOptionsWindow()->getWidget() : nullptr; }},
        {"menu_players", "profiles_panel_image",
         [](MainMenu& m) { return m.getProfilesWindow() ? m.getProfilesWindow()->getWidget() : nullptr; }},
        {"menu_authors", "authors_panel_image", [](MainMenu& m) { return m.getAuthorsWidget(); }},
        {"menu_exit", "question_panel_image", [](MainMenu& m) { return m.getExitQuestion(); }},
        {"menu_stats", "panel_awards_image",
         [](MainMenu& m) { return m.getAchievementsWindow() ? m.getAchievementsWindow()->getWidget() : nullptr; }},
    };
    ASSERT_NO_FATAL_FAILURE(openOffscreen(kPanelsWidth, kPanelsHeight));
    // A named player: the first-start name window would build the profiles window with the menu.
    mProperties->getSettings().mData.mUserCreated = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        openMenu(); // a fresh load each time: no panel built
        uiFrames(20);
        // What the menu itself draws is on the device by now.
        VX::test::drawFrame(*mRender, [&] { mMenu->render(); });
        EXPECT_EQ(c.panel(*mMenu), nullptr) << "built before it was opened";
        EXPECT_FALSE(panelTextureHeld(c.texture));

        click(mMenu->getMainMenuWidget(), c.button);
        VX::UIWidget* panel = c.panel(*mMenu);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(shown(panel));
        EXPECT_TRUE(panelTextureHeld(c.texture));
        uiFrames(10, 0.1f); // shown in full
        const std::vector<std::uint32_t> first = drawPanel(panel);
        const std::vector<std::uint32_t> next = drawPanel(panel);
        ASSERT_EQ(first.size(), std::size_t(kPanelsWidth) * kPanelsHeight);
        EXPECT_EQ(VX::test::differingPixels(first, next), 0u);
        std::size_t drawn = 0;
        for (std::uint32_t pixel : first)
            drawn += (pixel & 0x00FFFFFFu) != 0;
        EXPECT_GT(drawn, std::size_t(kPanelsWidth) * kPanelsHeight / 20) << "the panel drew next to nothing";
    }
}

TEST_F(MenuPanelsPixels, TheMessageWindowIsBuiltAtItsFirstMessageAndItsFirstFrameIsWhole)
{
    ASSERT_NO_FATAL_FAILURE(openOffscreen(kPanelsWidth, kPanelsHeight));
    mProperties->getSettings().mData.mUserCreated = 1;
    openMenu();
    uiFrames(20);
    VX::test::drawFrame(*mRender, [&] { mMenu->render(); });
    EXPECT_EQ(mMenu->getMessageWnd(), nullptr) << "built before a message";
    EXPECT_FALSE(panelTextureHeld("message_panel_image"));

    mMenu->showMessage("profile_broken");
    ASSERT_NE(mMenu->getMessageWnd(), nullptr);
    VX::UIWidget* panel = mMenu->getMessageWnd()->getWidget();
    EXPECT_TRUE(shown(panel));
    for (int i = 0; i < 10; ++i)
        panel->update(0.1f); // the menu moves it on, not the UI manager's pass
    const std::vector<std::uint32_t> first = drawPanel(panel);
    const std::vector<std::uint32_t> next = drawPanel(panel);
    EXPECT_EQ(VX::test::differingPixels(first, next), 0u);
    std::size_t drawn = 0;
    for (std::uint32_t pixel : first)
        drawn += (pixel & 0x00FFFFFFu) != 0;
    EXPECT_GT(drawn, std::size_t(kPanelsWidth) * kPanelsHeight / 20) << "the window drew next to nothing";
}

} // namespace
