#include "application/game_application.h"

#include "application/main_window.h"
#include "core/config_manager.h"
#include "game/profiles_system/game_properties.h"
#include "support/scoped_user_folder.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Game = test::TestGame;

class GameApplicationTest : public ::testing::Test
{
protected:
    GameApplicationTest()
    {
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
    ASSERT_TRUE(mFolder.exists("profiles.dat"));
    ASSERT_TRUE(mFolder.exists(GameProperties::profileDataFileName(mProfiles.getCurrentProfileId())));

    // A second way out (the window closing after a termination request) writes nothing again.
    std::filesystem::remove(mFolder.path("profiles.dat"));
    game.quitApplication();
    EXPECT_FALSE(mFolder.exists("profiles.dat"));
}

} // namespace
