// The panels the main menu builds when a player first opens them, drawn off screen: each is built
// only then (its textures are not held before), and the frame that shows it first draws it whole,
// as the next frame does, not without the textures that only reach the device at the frame's end.
// The message window likewise, shown by a report the menu makes on the main thread. The options
// window comes in at every opening as it did when the load built it: its check boxes' shines flash
// only when the player checks one, not through the panel while it appears.
#include "game/main_menu/achiev_rating_stats_wnd.h"
#include "game/windows/message_wnd.h"
#include "game/main_menu/profiles_window.h"
#include "game/windows/options_window.h"
#include "render/texture_manager.h"
#include "scene_pixels.h"

#include "menu_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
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
    // The pixels a drawing left other than black.
    static std::size_t litPixels(const std::vector<std::uint32_t>& frame)
    {
        return std::size_t(std::count_if(frame.begin(), frame.end(), [](std::uint32_t p) { return (p & 0x00FFFFFFu) != 0; }));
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
        EXPECT_GT(litPixels(first), std::size_t(kPanelsWidth) * kPanelsHeight / 20) << "the panel drew next to nothing";
    }
}

TEST_F(MenuPanelsPixels, EveryOpeningOfTheOptionsWindowComesInAsWhenTheLoadBuiltIt)
{
    constexpr float kFrame = 1.0f / 60.0f;
    constexpr int kAppearingFrames = 48; // the window comes in in 0.25 s, a shine flashes in 0.75 s
    ASSERT_NO_FATAL_FAILURE(openOffscreen(kPanelsWidth, kPanelsHeight));
    mProperties->getSettings().mData.mUserCreated = 1;
    // The window drawn alone over each frame from the click on: the hall behind it plays on its own.
    auto appearing = [&]() {
        std::vector<std::vector<std::uint32_t>> frames;
        click(mMenu->getMainMenuWidget(), "menu_options");
        OptionsWindow* window = mMenu->getOptionsWindow();
        EXPECT_NE(window, nullptr);
        if (!window)
            return frames;
        for (int i = 0; i < kAppearingFrames; ++i) {
            mStates->update(kFrame);
            uiFrames(1, kFrame);
            frames.push_back(drawPanel(window->getWidget()));
        }
        EXPECT_EQ(window->getWidget()->getStateName(), "onIdle") << "not fully shown";
        click(window->getWidget(), "ok");
        for (int i = 0; i < 30; ++i) {
            mStates->update(kFrame);
            uiFrames(1, kFrame);
        }
        EXPECT_FALSE(shown(window->getWidget()));
        return frames;
    };
    std::vector<std::vector<std::vector<std::uint32_t>>> openings;
    for (const bool builtAtLoad : {true, false}) {
        openMenu();
        if (builtAtLoad)
            mMenu->optionsWindow();
        for (int i = 0; i < 60; ++i) {
            mStates->update(kFrame);
            uiFrames(1, kFrame);
            VX::test::playFrame(*mRender, [&] { mMenu->render(); });
        }
        for (int opening = 0; opening < 2; ++opening)
            openings.push_back(appearing());
    }
    const char* const names[] = {"built at load, first opening", "built at load, second opening",
                                 "built at the click, first opening", "built at the click, second opening"};
    const auto& reference = openings.front();
    ASSERT_EQ(reference.size(), std::size_t(kAppearingFrames));
    for (std::size_t o = 1; o < openings.size(); ++o) {
        SCOPED_TRACE(names[o]);
        ASSERT_EQ(openings[o].size(), reference.size());
        for (std::size_t f = 0; f < reference.size(); ++f)
            EXPECT_EQ(VX::test::differingPixels(reference[f], openings[o][f]), 0u) << "frame " << f << " after the click";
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
    EXPECT_GT(litPixels(first), std::size_t(kPanelsWidth) * kPanelsHeight / 20) << "the window drew next to nothing";
}

} // namespace
