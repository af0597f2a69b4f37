/*
 * Tests how the game application ties its window and its quit to the player profiles. A fixture
 * gives each test a scoped user folder and freshly loaded profiles, then the test builds a game on
 * top. Settings changed through the game are read back from the fixture's profiles, and the other
 * way round, so both work on the same state.
 */
#include "application/game_application.h"

#include "application/main_window.h"
#include "core/config_manager.h"
#include "game/profiles_system/game_properties.h"
#include "support/scoped_user_folder.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using Game = test::TestGame;

class GameApplicationTest : public ::testing::Test
{
protected:
    GameApplicationTest()
    {
        // Cleared before the load, so a true value seen later can only come from the loaded
        // profile.
        gFullscreen = false;
        mProfiles.load(false);
    }
    ~GameApplicationTest() override { gFullscreen = false; }
    game_test::ScopedUserFolder mFolder;
    GameProperties mProfiles;
};

TEST_F(GameApplicationTest, NamesTheWindowFromTheLocalizedTitle)
{
    Game game;
    EXPECT_EQ(game.getTitle(), "Tarnhex Test");
    EXPECT_EQ(game.getConfigManager()->mVertexFormat, 23u);
}

TEST_F(GameApplicationTest, ProfileCarriesTheDisplayModeAndTheCursor)
{
    EXPECT_TRUE(gFullscreen) << "a first start's profile asks for full screen";

    Game game;
    game.storeFullscreenSetting(false);
    EXPECT_EQ(mProfiles.getSettings().mData.mFullscreen, 0u);

    mProfiles.getSettings().mData.mCustomCursor = 1;
    game.update();
    EXPECT_EQ(game.getWindowInfo().customCursor, 1);
}

TEST_F(GameApplicationTest, LeavingSavesTheProfilesOnceWhicheverWayOutComesFirst)
{
    Game game;
    game.quitApplication();
    // Asserted, since the absence check at the end would prove nothing had the first quit written
    // no file.
    ASSERT_TRUE(mFolder.exists("profiles.dat"));
    ASSERT_TRUE(mFolder.exists(GameProperties::profileDataFileName(mProfiles.getCurrentProfileId())));

    // A second way out (the window closing after a termination request) writes nothing again.
    std::filesystem::remove(mFolder.path("profiles.dat"));
    game.quitApplication();
    EXPECT_FALSE(mFolder.exists("profiles.dat"));
}

// A save at quit that fails (here a folder in the list's place) is told in the game's words; a
// quit whose saves succeed tells nothing.
TEST_F(GameApplicationTest, AFailedSaveAtQuitIsToldToThePlayer)
{
    const char* previous = std::getenv("VX_MESSAGEBOX");
    // Copied because setenv may invalidate the pointer getenv returned; afterwards `previous` only
    // tells whether the variable was set.
    const std::string saved = previous ? previous : "";
    setenv("VX_MESSAGEBOX", "stderr", 1);
    for (const bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "blocked" : "written");
        if (blocked) {
            std::filesystem::remove(mFolder.path("profiles.dat"));
            // The inner folder keeps `profiles.dat` a non-empty directory, which a plain remove or
            // rename cannot replace.
            std::filesystem::create_directories(mFolder.path("profiles.dat/inside"));
        }
        // A new game for each pass, as a second quit of the same one saves nothing.
        Game game;
        testing::internal::CaptureStderr();
        game.quitApplication();
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(told.find("Test: the save folder cannot be written") != std::string::npos, blocked) << told;
        EXPECT_EQ(told.find("Test: not saved") != std::string::npos, blocked);
    }
    if (previous)
        setenv("VX_MESSAGEBOX", saved.c_str(), 1);
    else
        unsetenv("VX_MESSAGEBOX");
}

} // namespace
