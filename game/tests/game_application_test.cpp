#include "application/game_application.h"

#include "application/main_window.h"
#include "core/config_manager.h"
#include "core/data_root.h"
#include "game/profiles_system/game_properties.h"

#include <gtest/gtest.h>

namespace {

struct MediaRoot
{
    MediaRoot() { gDataRoot = VX_TEST_DATA_DIR "/media/"; }
};

struct Game : MediaRoot, GameApplication
{
    ~Game() override { shutdownEngine(); }
};

class GameApplicationTest : public ::testing::Test
{
protected:
    GameApplicationTest()
    {
        gFullscreen = false;
        mProfiles.load();
    }
    ~GameApplicationTest() override { gFullscreen = false; }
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
    mProfiles.getCurrentProfile().fullscreen = 1;
    mProfiles.load();
    EXPECT_TRUE(gFullscreen) << "loading the profiles sets the wanted mode";

    Game game;
    game.storeFullscreenSetting(false);
    EXPECT_EQ(mProfiles.getCurrentProfile().fullscreen, 0);

    mProfiles.getCurrentProfile().customCursor = 1;
    game.update();
    EXPECT_EQ(game.getWindowInfo().customCursor, 1);
}

} // namespace
