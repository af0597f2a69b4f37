#pragma once
// The shipped game (as ShippedGameTest starts it) with a player's profile loaded from a private
// user folder, as the level windows and the in-game interface find it. A derived SetUp calls
// ShippedProfileTest::SetUp() first and returns when IsSkipped(); a derived TearDown releases its
// own objects first, then calls ShippedProfileTest::TearDown().
#include "game/profiles_system/game_properties.h"
#include "support/scoped_user_folder.h"
#include "support/shipped_game.h"

#include <gtest/gtest.h>

#include <memory>

namespace game_test {

class ShippedProfileTest : public ShippedGameTest
{
protected:
    void SetUp() override
    {
        ShippedGameTest::SetUp();
        if (IsSkipped())
            return;
        // A new folder has no profile list yet: the save system says so on stdout.
        testing::internal::CaptureStdout();
        mProperties = std::make_unique<GameProperties>();
        mProperties->load(false);
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override
    {
        mProperties.reset();
        ShippedGameTest::TearDown();
    }

    ProfileStats::Data& stats() { return mProperties->getStats().mData; }

    ScopedUserFolder mFolder;
    std::unique_ptr<GameProperties> mProperties;
};

} // namespace game_test
