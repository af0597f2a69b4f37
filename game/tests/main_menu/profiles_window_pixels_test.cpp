// The shipped profiles window drawn off screen, in a window smaller than the virtual screen: once it
// has slid in, and again after a player was added while it was open, every name is drawn whole in
// the list's view, the view stands where the window stands, and the window's shadow darkens the
// view's top and bottom edges over the rows (the last view compared with a reference image); a
// notice that comes over a name dialog hides the dialog.
#include "game/main_menu/profiles_window.h"

#include "game/main_menu/main_menu.h"
#include "game/profiles_system/game_properties.h"
#include "render/render_target.h"
#include "render/texture.h"
#include "scene_pixels.h"
#include "ui/ui_label.h"
#include "ui/ui_list_view.h"
#include "ui/ui_manager.h"
#include "ui/ui_scroll_area.h"
#include "ui/ui_widget.h"
#include "../../../engine/tests/render/reference_image.h"

#include "menu_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr float kFrame = 0.05f;

class ProfilesWindowPixels : public menu_test::MenuFixture
{
protected:
    // As the UI manager does every frame: every root, the hidden ones too.
    static void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            const std::vector<VX::UIWidget*> roots = VX::UIManager::getSingleton()->getRoots();
            for (VX::UIWidget* root : roots)
                root->update(kFrame);
        }
    }
    // The pixels of the list's view, cut out of the scene; the scene has the window's size, so
    // virtual units are scaled to it.
    std::vector<std::uint32_t> drawView(ProfilesWindow& window, const VX::Rect& view, int& width, int& height)
    {
        std::vector<std::uint32_t> scene;
        for (int i = 0; i < 2; ++i)
            scene = VX::test::drawFrame(*mRender, [&] {
                window.getWidget()->clearRenderedTree();
                window.render();
            });
        std::uint32_t w = 0, h = 0;
        VX::test::readScene(*mRender, &w, &h);
        EXPECT_EQ(w, std::uint32_t(kWidth));
        const float scale = float(w) / 1280.0f;
        const int left = int(view.left * scale), top = int(view.top * scale);
        width = int(view.right * scale) - left;
        height = int(view.bottom * scale) - top;
        std::vector<std::uint32_t> out;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x)
                out.push_back(scene[std::size_t(y) * w + std::size_t(x)] | 0xFF000000u);
        return out;
    }
};

// The sum of a pixel's three channels.
int brightness(std::uint32_t c)
{
    return int(c >> 16 & 255) + int(c >> 8 & 255) + int(c & 255);
}

// Near-white pixels of a row's band: the row's text (the selection glow under a row is gold).
int textPixels(const std::vector<std::uint32_t>& view, int width, int top, int bottom)
{
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = view[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            n += (c >> 16 & 255) > 170 && (c >> 8 & 255) > 170 && (c & 255) > 170;
        }
    return n;
}

TEST_F(ProfilesWindowPixels, NamesAddedWhileTheWindowIsOpenShowWholeInTheView)
{
    ASSERT_NO_FATAL_FAILURE(openOffscreen(kWidth, kHeight));
    for (const char16_t* name : {u"Ann", u"Bob"})
        mProperties->addProfile(name, true);
    mProperties->removeProfile(u"Player");
    mProperties->selectProfile(u"Ann");
    mProperties->saveAll();
    openMenu();
    ProfilesWindow* window = &mMenu->profilesWindow();
    ASSERT_NE(window, nullptr);
    VX::UIScrollArea* area = window->getList()->getScrollArea();
    const float line = window->getList()->mLineHeight;
    // Each name lies whole in the middle of its row, inside the view where the window now stands.
    auto drawRows = [&](std::size_t rows) {
        EXPECT_EQ(area->getChildren().size(), rows);
        const VX::Rect view = area->mClipRect;
        const VX::Vector2<float> corner = area->getAbsolutePosition();
        EXPECT_EQ(view.left, corner.x);
        EXPECT_EQ(view.top, corner.y);
        int width = 0, height = 0;
        std::vector<std::uint32_t> px = drawView(*window, view, width, height);
        const float scaledLine = line * float(height) / (view.bottom - view.top);
        for (std::size_t row = 0; row < rows; ++row) {
            const int top = int(scaledLine * float(row));
            EXPECT_GT(textPixels(px, width, top + 2, top + int(scaledLine) - 2), 10) << "row " << row;
        }
        return std::make_tuple(std::move(px), width, height);
    };

    // The list was filled while the window waited hidden, lowered by its hiding offset.
    frames(2);
    window->show();
    frames(20);
    drawRows(2);

    click(window->getWidget(), "profiles_add");
    ProfilesWindow::setEditorText(window->getNameEditor(), u"Cy");
    click(window->getNameEditor(), "name_edit_ok");
    frames(20);
    const auto [px, width, height] = drawRows(3);
    // Beside the names, the edges lie in the shadow and the rows between them do not.
    auto at = [&view = px, w = width](int y) { return brightness(view[std::size_t(y) * std::size_t(w) + std::size_t(w - 6)]); };
    EXPECT_LT(at(1) + 12, at(height / 8)) << "top edge";
    EXPECT_LT(at(height - 2) + 12, at(height - height / 8)) << "bottom edge";
    EXPECT_TRUE(VX::test::matchesReference("profiles_window_view", px, std::uint32_t(width), std::uint32_t(height), 4));
}

// The first start's name left empty: the notice that says so comes over the name dialog, on top
// of it and hiding it, so its body looks the same whether the dialog lies under it or not.
TEST_F(ProfilesWindowPixels, ANoticeOverTheNameDialogHidesIt)
{
    ASSERT_NO_FATAL_FAILURE(openOffscreen(kWidth, kHeight));
    openMenu();
    ProfilesWindow* window = &mMenu->profilesWindow();
    ASSERT_NE(window, nullptr);
    VX::UIWidget* editor = window->getFirstNameEditor();
    VX::UIWidget* notice = window->getEmptyNameNotice();
    ProfilesWindow::setEditorText(editor, u"");
    click(editor, "first_name_edit_ok");
    frames(20);
    ASSERT_NE(editor->getStateName(), "onHide");
    ASSERT_NE(notice->getStateName(), "onHide");

    // The notice's body inside its rim and corner cuts, in the scene's pixels.
    VX::UIWidget* panel = notice->findChild("empty_name_panel");
    ASSERT_NE(panel, nullptr);
    const VX::Vector2<float> corner = panel->getAbsolutePosition();
    const VX::Vector2<float> size = panel->getSize();
    const float scale = float(kWidth) / 1280.0f, inset = 16 + 22;
    const VX::Rect body{(corner.x + inset) * scale, (corner.y + inset) * scale, (corner.x + size.x - inset) * scale,
                        (corner.y + size.y - inset) * scale};
    ASSERT_GT(body.right - body.left, 100.0f);
    auto draw = [&] {
        std::vector<std::uint32_t> scene;
        for (int i = 0; i < 2; ++i)
            scene = VX::test::drawFrame(*mRender, [&] {
                for (VX::UIWidget* root : VX::UIManager::getSingleton()->getRoots())
                    root->clearRenderedTree();
                window->render();
            });
        return scene;
    };
    const std::vector<std::uint32_t> over = draw();
    editor->hideForcibly();
    const std::vector<std::uint32_t> alone = draw();

    int differ = 0;
    for (int y = int(body.top); y < int(body.bottom); ++y)
        for (int x = int(body.left); x < int(body.right); ++x) {
            const std::uint32_t a = over[std::size_t(y) * kWidth + std::size_t(x)];
            const std::uint32_t b = alone[std::size_t(y) * kWidth + std::size_t(x)];
            for (int shift : {0, 8, 16})
                if (std::abs(int(a >> shift & 255) - int(b >> shift & 255)) > 6) {
                    ++differ;
                    break;
                }
        }
    EXPECT_EQ(differ, 0) << "the dialog shows in the notice's body";
}

} // namespace
