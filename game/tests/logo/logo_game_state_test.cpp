/*
 * Plays the logo state by hand: the tests load it, pass it chosen numbers of seconds, and read
 * back the current logo, the brightness and the state asked for from the manager. No real clock is
 * involved, so every limit can be hit just before and just after. The list tests run the same
 * loading on a temporary copy of the media whose logo.xml they replace or remove. The tests of
 * skip input and image paths call static functions and need no game.
 */
#include "logo/logo_game_state.h"

#include "application/game_state_manager.h"
#include "core_capture.h"
#include "input/keyboard_device.h"
#include "input/mouse_device.h"
#include "platform/keyboard_table.h"
#include "render/render_system.h"
#include "render/sprite.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The logos of the test data: wide.png (8 x 4, 3 s, skippable), square.png (4 x 4, 1.2 s,
// skippable), plain.txt (no image, 0.5 s, not skippable); the screen is 800 x 600.
class LogoGameStateTest : public ::testing::Test
{
protected:
    float brightness() const { return VX::RenderSystem::getSingleton()->mBrightness; }

    // Members are built from top to bottom and destroyed in reverse, so the game is there before
    // the manager and the logo state and outlives both.
    test::TestGame mGame;
    GameStateManager mStates;
    LogoGameState mLogo;
};

TEST_F(LogoGameStateTest, LogosFillTheScreenHeightCentredInListOrder)
{
    mLogo.load();
    ASSERT_TRUE(mLogo.isLoaded());
    const auto& logos = mLogo.getLogos();
    ASSERT_EQ(logos.size(), 3u);
    ASSERT_NE(logos[0].sprite, nullptr);
    // The 4 pixels of height are scaled to 600, a factor of 150, so the width is 8 x 150 = 1200.
    // Centring gives x = (800 - 1200) / 2 = -200, and the sides are cut off.
    EXPECT_EQ(logos[0].sprite->getSize(), (VX::Vector2<float>{1200.0f, 600.0f}));
    EXPECT_EQ(logos[0].sprite->getPosition(), (VX::Vector2<float>{-200.0f, 0.0f}));
    EXPECT_EQ(logos[0].sprite->getSrcRect().right, 8.0f) << "the image, not its padded texture";
    ASSERT_NE(logos[1].sprite, nullptr);
    // Here the width is 4 x 150 = 600, which leaves (800 - 600) / 2 = 100 on each side.
    EXPECT_EQ(logos[1].sprite->getPosition(), (VX::Vector2<float>{100.0f, 0.0f}));
    EXPECT_EQ(logos[2].sprite, nullptr) << "not a PNG: shows black";
    EXPECT_FLOAT_EQ(logos[1].duration, 1.2f);
    EXPECT_EQ(logos[2].skippable, 0u);

    mLogo.unload();
    EXPECT_TRUE(mLogo.getLogos().empty());
    EXPECT_FALSE(mLogo.isReady());
    EXPECT_EQ(brightness(), 1.0f);
}

TEST_F(LogoGameStateTest, ASkippableLogoGoesOnlyAfterAThirdOfItOrHalfASecond)
{
    mLogo.load();
    struct Case
    {
        float shown;
        unsigned logoAfterSkip;
    };
    // Logo 0 after 0.5 s, logo 1 (1.2 s) after 0.4 s, logo 2 never.
    const Case cases[] = {{0.5f, 0}, {0.01f, 1}, {0.39f, 1}, {0.02f, 2}, {0.45f, 2}};
    // Time adds up within a logo and starts again with the next. Logo 0 stays at exactly 0.5 s and
    // goes at 0.51 s; logo 1 stays at 0.39 s and goes at 0.41 s, past 1.2 / 3 = 0.4. Logo 2
    // refuses even at 0.45 of its 0.5 s.
    for (const Case& c : cases) {
        mLogo.update(c.shown);
        mLogo.skipLogo();
        EXPECT_EQ(mLogo.getCurrent(), c.logoAfterSkip) << "after " << c.shown << " s more";
    }
}

TEST_F(LogoGameStateTest, FadesInAndOutOverASecondEach)
{
    mLogo.load();
    float peak = 0.0f;
    // Thirty steps of 0.05 s reach 1.5 s, the middle of the first logo, with the fade in complete
    // and the fade out not yet begun.
    for (int frame = 0; frame < 30; ++frame) {
        mLogo.update(0.05f);
        mLogo.render();
        peak = std::max(peak, brightness());
    }
    EXPECT_FLOAT_EQ(peak, 1.0f) << "a three-second logo reaches full brightness";

    // Skip to the half-second logo: it peaks a quarter of a second in, at 0.25 x 0.25.
    mLogo.update(0.1f);
    mLogo.skipLogo();
    // 1.3 s outlasts the 1.2 s logo, so it ends by itself and the unskippable one comes up.
    mLogo.update(1.3f);
    ASSERT_EQ(mLogo.getCurrent(), 2u);
    peak = 0.0f;
    // The steps of 0.05 s land on the peak at 0.25 s; coarser steps could jump over it and measure
    // too low a value.
    for (int frame = 0; frame < 10; ++frame) {
        mLogo.update(0.05f);
        mLogo.render();
        peak = std::max(peak, brightness());
    }
    EXPECT_NEAR(peak, 0.0625f, 1e-6f);
}

TEST_F(LogoGameStateTest, AfterTheLastLogoTheMainMenuIsAskedForWithShading)
{
    mLogo.load();
    // One update ends at most one logo, however long it is: 10 s would cover the whole list, yet
    // the third call is the one that asks for the menu.
    mLogo.update(10.0f);
    mLogo.update(10.0f);
    EXPECT_EQ(mStates.getRequestedState(), mStates.getState("LogoGameState")) << "as the manager asked at start";
    EXPECT_FALSE(mStates.hasShadedTransitions());
    mLogo.update(10.0f);
    EXPECT_EQ(mStates.getRequestedState(), mStates.getState("MainMenu"));
    EXPECT_TRUE(mStates.hasShadedTransitions());
}

TEST(LogoSkipInputTest, KeysAndButtonsCountWhenReleased)
{
    VX::KeyboardDevice keyboard;
    std::uint8_t table[256] = {};
    // Each call hands the device one new table, and the device tells a release by comparing it
    // with the table before. The high bit, 0x80, marks a key as down.
    const auto press = [&](std::uint8_t key, bool down) {
        table[key] = down ? 0x80 : 0x00;
        keyboard.update(table);
    };
    for (std::uint8_t key : {VX::VK_ESCAPE, VX::VK_RETURN, VX::VK_SPACE}) {
        press(key, true);
        EXPECT_FALSE(LogoGameState::skipInput(&keyboard, nullptr)) << "pressed";
        press(key, true);
        EXPECT_FALSE(LogoGameState::skipInput(&keyboard, nullptr)) << "held from before";
        press(key, false);
        EXPECT_TRUE(LogoGameState::skipInput(&keyboard, nullptr)) << "released";
    }
    press(0x41, true);
    press(0x41, false);
    EXPECT_FALSE(LogoGameState::skipInput(&keyboard, nullptr)) << "other keys do not skip";

    VX::MouseDevice mouse(nullptr);
    for (bool left : {true, false}) {
        VX::RawMouseState state;
        state.valid = true;
        (left ? state.left : state.right) = 1;
        mouse.update(state);
        EXPECT_FALSE(LogoGameState::skipInput(nullptr, &mouse));
        // A default state has both buttons up, so after the pressed state it makes the release.
        mouse.update(VX::RawMouseState{});
        EXPECT_TRUE(LogoGameState::skipInput(nullptr, &mouse)) << (left ? "left" : "right") << " released";
    }
}

TEST(LogoImagePathTest, LocalizedLogosLieUnderTheLanguage)
{
    EXPECT_EQ(LogoGameState::imagePath("a.png", false, "en"), "/pc_logo/a.png");
    EXPECT_EQ(LogoGameState::imagePath("a.png", true, "en"), "/pc_localization/en/a.png");
    // The language "local" adds no folder of its own: the image lies directly under the
    // localization root.
    EXPECT_EQ(LogoGameState::imagePath("a.png", true, "local"), "/pc_localization/a.png");
}

// The test data with its logo list replaced (or removed).
class LogoListTest : public ::testing::Test
{
protected:
    // Passing null leaves the copy without a list. The process id in the folder name keeps test
    // runs side by side apart, and the folder is cleared first because one test calls this twice
    // and the copy does not overwrite existing files.
    void useList(const char* xml)
    {
        const fs::path root = fs::temp_directory_path() / ("logo_list_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::copy(VX_TEST_DATA_DIR "/media", root, fs::copy_options::recursive);
        fs::remove(root / "pc_logo" / "logo.xml");
        if (xml)
            std::ofstream(root / "pc_logo" / "logo.xml") << xml;
        mRoot = root;
    }
    void TearDown() override { fs::remove_all(mRoot); }
    fs::path mRoot;
};

TEST_F(LogoListTest, AnEmptyOrMissingListGoesStraightToTheMainMenu)
{
    // A list without entries and a missing file both end with no logos, but only the missing file
    // is logged.
    for (const char* xml : {"<root/>", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(xml ? xml : "no list");
        useList(xml);
        test::TestGame game(mRoot.string() + "/");
        GameStateManager states;
        LogoGameState logo;
        VX::test::ScopedLogCapture log;
        logo.load();
        EXPECT_TRUE(logo.getLogos().empty());
        EXPECT_EQ(log.contains("Failed to load logo.xml"), xml == nullptr);
        logo.update(0.016f);
        EXPECT_EQ(states.getRequestedState(), states.getState("MainMenu"));
    }
}

TEST_F(LogoListTest, AMissingImageOrABrokenListIsFatal)
{
    // The first list is well formed but names an image the folder lacks; the second breaks off in
    // the middle of a tag.
    for (const char* xml : {"<root><logo name=\"gone.png\" duration=\"1\"/></root>", "<root><logo"}) {
        SCOPED_TRACE(xml);
        useList(xml);
        test::TestGame game(mRoot.string() + "/");
        LogoGameState logo;
        VX::test::ScopedFatalCapture fatal;
        EXPECT_THROW(logo.load(), VX::test::FatalError);
        // The error leaves load with the state's mutex still held, so it is released here before
        // the state is destroyed.
        logo.getMutex().unlock();
    }
}

} // namespace
