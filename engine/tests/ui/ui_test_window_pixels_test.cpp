// The shipped test window (media "ui_test_ui", table "TestWindow") drawn through the GL device on
// an off-screen window and compared with its reference image; then driven by scripted frames.
#include "animationeditor/scene_format.h"
#include "animationeditor/sprite_xml_cache.h"
#include "core/data_root.h"
#include "core/engine_allocators.h"
#include "core/file_system.h"
#include "core/lex_binded_function_manager.h"
#include "core/object_factory.h"
#include "core/random.h"
#include "core/timer_manager.h"
#include "particles/particle_system.h"
#include "render/sprite_manager.h"
#include "text/text_manager.h"
#include "text/ui_font_manager.h"
#include "ui/ui_check_box.h"
#include "ui/ui_label.h"
#include "ui/ui_list_view.h"
#include "ui/ui_manager.h"
#include "ui/ui_pc_controller.h"
#include "ui/ui_progress_bar.h"
#include "ui/ui_scene_list.h"
#include "ui/ui_scene_list_item.h"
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
        // Scene widgets read their sprites from the scene sheets, as the game does.
        mOldSceneFormat = AE::sceneFormatVersion;
        AE::sceneFormatVersion = 1;
        mAllocators = std::make_unique<EngineAllocators>();
        mAllocators->init();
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
        mFactory = std::make_unique<ObjectFactory>();
        mParticles = std::make_unique<ParticleSystem>();
        mUI = std::make_unique<UIManager>();
    }
    void TearDown() override
    {
        mUI.reset();
        mParticles.reset();
        mFactory.reset();
        mFonts.reset();
        mFastSprites.reset();
        mCommands.reset();
        mTexts.reset();
        mFiles.reset();
        mEnv.reset();
        AE::clearSpriteXmlCache();
        mAllocators.reset();
        AE::sceneFormatVersion = mOldSceneFormat;
        gDataRoot = mOldRoot;
        if (mWindow)
            SDL_DestroyWindow(mWindow);
    }

    // One frame of the UI; the scene read back.
    std::vector<std::uint32_t> frame()
    {
        return drawFrame(*mEnv->render, [&] { mUI->render(); });
    }

    // A frame of input: the cursor at (x, y), the left button and the wheel.
    void input(std::int32_t x, std::int32_t y, bool left, bool previousLeft, std::int32_t wheel = 0)
    {
        UIPCController::Frame frame;
        frame.x = x;
        frame.y = y;
        frame.left = left;
        frame.previousLeft = previousLeft;
        frame.wheel = wheel;
        mUI->getController()->step(frame);
    }
    void click(std::int32_t x, std::int32_t y)
    {
        input(x, y, true, false);
        input(x, y, false, true);
    }

    SDL_Window* mWindow = nullptr;
    std::string mOldRoot;
    std::int32_t mOldSceneFormat = 0;
    std::unique_ptr<EngineAllocators> mAllocators;
    std::unique_ptr<RenderEnvironment> mEnv;
    std::unique_ptr<FileSystem> mFiles;
    std::unique_ptr<TextManager> mTexts;
    std::unique_ptr<LexBindedFunctionManager> mCommands;
    std::unique_ptr<SpriteManager<FastSprite>> mFastSprites;
    std::unique_ptr<UIFontManager> mFonts;
    std::unique_ptr<ObjectFactory> mFactory;
    std::unique_ptr<ParticleSystem> mParticles;
    std::unique_ptr<UIManager> mUI;
};

// Screen positions: the window sits at (40, 70) on the 1280 x 960 screen.
constexpr std::int32_t kWindowX = 40, kWindowY = 70;

TEST_F(UITestWindowPixels, TheTestWindowMatchesItsReference)
{
    UIWidget* window = mUI->loadUI("ui_test_ui", "TestWindow", nullptr, "default");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->mShown) << "a window starts hidden";
    // The list view's rows come from code, as the game adds them, before the window shows.
    auto* rows = dynamic_cast<UIListView*>(window->findChild("ui_test_rows"));
    ASSERT_NE(rows, nullptr);
    for (int i = 1; i <= 8; ++i)
        rows->addItem()->setText("Row " + std::to_string(i));
    window->showForcibly();
    auto* progress = dynamic_cast<UIProgressBar*>(window->findChild("ui_test_progress"));
    ASSERT_NE(progress, nullptr);
    auto* gems = dynamic_cast<UISceneList*>(window->findChild("ui_test_gems"));
    ASSERT_NE(gems, nullptr);
    ASSERT_EQ(gems->getItems().size(), 6u) << "every row of the scene's list is an item";
    EXPECT_EQ(gems->getItems()[5]->getName(), "row6");
    EXPECT_FLOAT_EQ(gems->mLastPage, -240.0f) << "392 of content in a 240 mask: one page down";

    window->update(0.0f);  // finds the bar's sprites, the check box's tick
    window->update(0.0f);  // measures the track
    progress->setValue(0.6f);
    // A click on the list view's second row selects it.
    click(kWindowX + 300 + 120, kWindowY + 460 + 40 + 20);
    EXPECT_EQ(rows->getSelectedItem(), rows->findChild("label_02"));
    // The pointer over the second gem row lights it; the sparkles run for half a second.
    const std::int32_t gemX = kWindowX + 850 + 8 + 100, secondGemY = kWindowY + 200 + 72 + 28;
    input(gemX, secondGemY, false, false);
    seedRand15(20);
    for (int i = 0; i < 15; ++i)
        window->update(1.0f / 30.0f);
    EXPECT_EQ(gems->getItems()[1]->findElement("gem")->mState, UISceneListItem::kSelect);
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
        press.x = gemX;
        press.y = secondGemY;
        mUI->getController()->step(press);
        UIPCController::Frame release = press;
        release.keys = up.data();
        release.previousKeys = down.data();
        release.typed.clear();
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
    click(kWindowX + 300 + 20, kWindowY + 190 + 20);
    window->update(0.0f);
    EXPECT_TRUE(check->mChecked);
    EXPECT_TRUE(window->findChild("ui_test_check_tick")->mVisible);

    // The wheel over the scene list scrolls it by one step.
    input(gemX, secondGemY, false, false, 1);
    window->update(0.0f);
    EXPECT_FLOAT_EQ(gems->getListPosition(), -24.0f);

    // Close: pressed and released on the button, the command hides the window by name.
    click(kWindowX + 500 + 100, kWindowY + 720 + 28);
    EXPECT_FALSE(window->mShown);
    EXPECT_EQ(window->getStateName(), "onHide");
}

} // namespace
} // namespace VX::test
