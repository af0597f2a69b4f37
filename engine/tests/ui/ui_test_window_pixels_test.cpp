// The shipped test window (media "ui_test_ui", table "TestWindow") drawn through the GL device on
// an off-screen window and compared with its reference image; then driven by scripted frames.
#include "core/data_root.h"
#include "core/file_system.h"
#include "core/lex_binded_function_manager.h"
#include "core/timer_manager.h"
#include "render/sprite_manager.h"
#include "text/text_manager.h"
#include "text/ui_font_manager.h"
#include "ui/ui_check_box.h"
#include "ui/ui_manager.h"
#include "ui/ui_pc_controller.h"
#include "ui/ui_progress_bar.h"
#include "ui/ui_text_edit.h"
#include "ui/ui_widget.h"

#include "render/texture.h"

#include "offscreen_gl.h"
#include "scene_pixels.h"
#include "../render/reference_image.h"
#include "../render/render_fixture.h"

#include <array>
#include <filesystem>
#include <utility>

namespace VX::test {
namespace {

const std::string kMedia = VX_BINARY_DIR "/bin/media/";

class UITestWindowPixels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(kMedia + "config.lua"))
            GTEST_SKIP() << "no content in " << kMedia << " (build the content target)";
        mWindow = OffscreenWindow::create(640, 480);
        ASSERT_NE(mWindow, nullptr) << SDL_GetError();
        mOldRoot = gDataRoot;
        gDataRoot = kMedia;
        mEnv = std::make_unique<RenderEnvironment>(1280, 960, 640, 480, 21, mWindow);
        // The shipped configuration: its platform and the package lists it names.
        mFiles = std::make_unique<FileSystem>();
        mEnv->config->mPlatforms.clear();
        mEnv->config->load();
        mEnv->render->init();
        mFiles->loadFileLocations();
        mTexts = std::make_unique<TextManager>();
        mTexts->loadLocalization();
        mCommands = std::make_unique<LexBindedFunctionManager>();
        mFastSprites = std::make_unique<SpriteManager<FastSprite>>();
        mFonts = std::make_unique<UIFontManager>();
        mUI = std::make_unique<UIManager>();
    }
    void TearDown() override
    {
        mUI.reset();
        mFonts.reset();
        mFastSprites.reset();
        mCommands.reset();
        mTexts.reset();
        mFiles.reset();
        mEnv.reset();
        gDataRoot = mOldRoot;
        if (mWindow)
            SDL_DestroyWindow(mWindow);
    }

    // One frame of the UI; the scene read back.
    std::vector<std::uint32_t> frame()
    {
        return drawFrame(*mEnv->render, [&] { mUI->render(); });
    }

    SDL_Window* mWindow = nullptr;
    std::string mOldRoot;
    std::unique_ptr<RenderEnvironment> mEnv;
    std::unique_ptr<FileSystem> mFiles;
    std::unique_ptr<TextManager> mTexts;
    std::unique_ptr<LexBindedFunctionManager> mCommands;
    std::unique_ptr<SpriteManager<FastSprite>> mFastSprites;
    std::unique_ptr<UIFontManager> mFonts;
    std::unique_ptr<UIManager> mUI;
};

TEST_F(UITestWindowPixels, TheTestWindowMatchesItsReference)
{
    UIWidget* window = mUI->loadUI("ui_test_ui", "TestWindow", nullptr, "default");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->mShown) << "a window starts hidden";
    window->showForcibly();
    auto* progress = dynamic_cast<UIProgressBar*>(window->findChild("ui_test_progress"));
    ASSERT_NE(progress, nullptr);
    window->update(0.0f);  // finds the bar's sprites, the check box's tick
    window->update(0.0f);  // measures the track
    progress->setValue(0.6f);
    window->update(0.0f);
    // A name typed into the text edit, a key press per frame.
    auto* name = dynamic_cast<UITextEdit*>(window->findChild("ui_test_name"));
    ASSERT_NE(name, nullptr);
    for (const auto& [key, typed] : {std::pair{'T', u"T"}, {'A', u"a"}, {'R', u"r"}, {'N', u"n"}}) {
        std::array<std::uint8_t, 256> down{}, up{};
        down[std::size_t(key)] = 0x80;
        UIPCController::Frame press;
        press.keys = down.data();
        press.previousKeys = up.data();
        press.typed = typed;
        mUI->getController()->step(press);
        UIPCController::Frame release;
        release.keys = up.data();
        release.previousKeys = down.data();
        mUI->getController()->step(release);
    }
    EXPECT_EQ(name->getText(), u"Tarn");
    name->mBlinkTime = 1.0f;  // in the caret's shown half second
    frame();  // textures reach the device at the end of a frame
    std::uint32_t w = 0, h = 0;
    readScene(*mEnv->render, &w, &h);
    const auto px = frame();
    EXPECT_TRUE(matchesReference("ui_test_window", px, w, h, 3));

    // The check box toggles under a click.
    auto* check = dynamic_cast<UICheckBox*>(window->findChild("ui_test_check"));
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(window->findChild("ui_test_check_tick")->mVisible);
    for (bool left : {true, false}) {
        UIPCController::Frame click;
        click.x = 260 + 300 + 20;
        click.y = 160 + 250 + 20;
        click.left = left;
        click.previousLeft = !left;
        mUI->getController()->step(click);
    }
    window->update(0.0f);
    EXPECT_TRUE(check->mChecked);
    EXPECT_TRUE(window->findChild("ui_test_check_tick")->mVisible);

    // Close: pressed and released on the button, the command hides the window by name.
    UIPCController::Frame press;
    press.x = 640;
    press.y = 740;
    press.left = true;
    mUI->getController()->step(press);
    UIPCController::Frame release = press;
    release.left = false;
    release.previousLeft = true;
    mUI->getController()->step(release);
    EXPECT_FALSE(window->mShown);
    EXPECT_EQ(window->getStateName(), "onHide");
}

} // namespace
} // namespace VX::test
