/*
 * Drives the music and ambience fades by hand: a frame time is set on the timer manager,
 * updateVolumes() is called once per simulated frame, and the outcome is read back. Two values
 * matter: the fade's own volume, kept by the game, and the volume of the sound group, which also
 * takes in the profile's setting. A fade of zero length reaches both without any frame being run.
 */
#include "application/game_application.h"

#include "core/timer_manager.h"
#include "game/profiles_system/game_properties.h"
#include "sound_system/sound_manager.h"
#include "support/scoped_user_folder.h"
#include "test_game.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

class VolumeFadeTest : public ::testing::Test
{
protected:
    void frames(int count, float frameTime)
    {
        VX::TimerManager::getSingleton()->setFrameTime(frameTime);
        for (int i = 0; i < count; ++i)
            mGame.updateVolumes();
    }
    float musicGroup() const { return VX::SoundManager::getSingleton()->getGroupVolume(VX::kSoundGroupMusic); }

    test::TestGame mGame;
};

TEST_F(VolumeFadeTest, FadesStartAtFullMusicAndSilentAmbience)
{
    EXPECT_FLOAT_EQ(mGame.getMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(mGame.getAmbientVolume(), 0.0f);
}

TEST_F(VolumeFadeTest, AnImmediateChangeIsHeardInTheSameCall)
{
    GameApplication::setMusicVolume(0.3f, 0.0f);
    EXPECT_FLOAT_EQ(mGame.getMusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(musicGroup(), 0.3f);
    // Below one float epsilon is immediate as well.
    GameApplication::setAmbientVolume(0.6f, std::numeric_limits<float>::epsilon() / 2.0f);
    EXPECT_FLOAT_EQ(mGame.getAmbientVolume(), 0.6f);
}

TEST_F(VolumeFadeTest, AFadeLandsExactlyOnItsTargetAndStops)
{
    GameApplication::setMusicVolume(0.0f, 2.0f);
    // From 1 to 0 in 2 s is 0.05 per frame, so about 0.05 is left after 19 frames. The twentieth
    // has to give exactly 0 despite rounding, hence EXPECT_EQ.
    frames(19, 0.1f);
    EXPECT_GT(mGame.getMusicVolume(), 0.0f);
    frames(1, 0.1f);
    EXPECT_EQ(mGame.getMusicVolume(), 0.0f);
    EXPECT_EQ(musicGroup(), 0.0f);
    frames(5, 0.1f);
    EXPECT_EQ(mGame.getMusicVolume(), 0.0f) << "no overshoot once there";

    // Less than one step away: lands on the target.
    GameApplication::setAmbientVolume(0.5f, 1.0f);
    frames(1, 0.1f);
    // This fade lasts 0.01 s, so one frame of 0.1 s covers it ten times over.
    GameApplication::setAmbientVolume(0.52f, 0.01f);
    frames(1, 0.1f);
    EXPECT_EQ(mGame.getAmbientVolume(), 0.52f);
}

TEST_F(VolumeFadeTest, LongFramesAdvanceAFadeByATenthOfASecondOnly)
{
    GameApplication::setMusicVolume(0.0f, 1.0f);
    // The 0.5 s frame counts as 0.1 s, so the volume drops to 0.9 and not to 0.5.
    frames(1, 0.5f);
    EXPECT_FLOAT_EQ(mGame.getMusicVolume(), 0.9f);
    frames(1, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(mGame.getMusicVolume(), 0.8f) << "a frame time that is not a number counts as 0.1 s";
}

TEST_F(VolumeFadeTest, TheProfileVolumesScaleTheFadesAndSoundsFollowTheProfileAlone)
{
    game_test::ScopedUserFolder folder;
    GameProperties profiles;
    profiles.load(false);
    profiles.getSettings().mData.mMusicVolume = 0.5f;
    profiles.getSettings().mData.mSoundVolume = 0.8f;

    GameApplication::setMusicVolume(0.5f, 0.0f);
    GameApplication::setAmbientVolume(0.25f, 0.0f);
    auto* sounds = VX::SoundManager::getSingleton();
    // Music is fade 0.5 times profile 0.5, ambience is fade 0.25 times the profile's sound volume
    // 0.8, and effects take that 0.8 with no fade.
    EXPECT_FLOAT_EQ(musicGroup(), 0.25f);
    EXPECT_FLOAT_EQ(sounds->getGroupVolume(VX::kSoundGroupAmbient), 0.2f);
    EXPECT_FLOAT_EQ(sounds->getGroupVolume(VX::kSoundGroupEffects), 0.8f);
}

} // namespace
