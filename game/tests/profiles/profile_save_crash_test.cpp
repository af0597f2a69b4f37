// A child process saves profiles and a mode file over and over and is killed at random moments:
// afterwards every file still loads, each holding one complete save (old or new), never a mix and
// never damaged.
#include "game/game_field/game_elements/level_stats.h"
#include "game/game_modes/profile_info/relax_profile_info.h"
#include "game/profiles_system/game_properties.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_output_serializer.h"

#include "support/scoped_user_folder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

namespace {

RelaxProfileInfo& relaxRecord(GameProperties& properties)
{
    auto* record = properties.getStats().mData.mGameModesInfoManager.find("RelaxProfileInfo");
    return *static_cast<RelaxProfileInfo*>(record);
}

// Every save writes one round number into two members of the profile file and into the mode file.
// Writes one byte to `ready` once it starts saving.
[[noreturn]] void saveForever(int ready)
{
    GameProperties properties;
    properties.load(false);
    const char started = 1;
    (void)!write(ready, &started, 1);
    for (std::uint32_t round = 1;; ++round) {
        if (round % 7 == 0)
            properties.addProfile(VX::toWide("Added " + std::to_string(round)), true);
        for (const ProfileDesc& profile : std::vector<ProfileDesc>(properties.getProfiles())) {
            properties.selectProfile(profile.mProfileName);
            properties.getStats().mData.mTotalStats.mTotalChips = round;
            relaxRecord(properties).mScoresCount = round;
            properties.saveAll();
        }
        LevelStats stats;
        stats.mPointsCount = static_cast<std::int32_t>(round);
        stats.mBestPointsCount = static_cast<std::int32_t>(round);
        SaveGameOutputSerializer archive;
        archive.appendRoot();
        archive.saveObject("mLevelStatsDef", stats);
        archive.save("puzzle_levels_stats.bin");
    }
}

TEST(ProfileSaveCrash, EveryFileLoadsAfterAKillAtAnyMoment)
{
    game_test::ScopedUserFolder folder;
    {
        GameProperties properties;
        properties.load(false);
        properties.addProfile(u"Ann", true);
        properties.addProfile(u"Bob", true);
        ASSERT_EQ(properties.saveAll(), 0);
    }

    int interruptedWrites = 0;
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> delayMicroseconds(0, 25000);
    // A loaded machine may let a child barely run before its kill: go on past 40 tries until a kill
    // has landed mid-write.
    for (int attempt = 0; attempt < 40 || (interruptedWrites == 0 && attempt < 400); ++attempt) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child's load messages stay out of the report.
            std::freopen("/dev/null", "w", stdout);
            saveForever(ready[1]);
        }
        close(ready[1]);
        char started = 0;
        (void)!read(ready[0], &started, 1);
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        for (const std::string& name : folder.files())
            interruptedWrites += name.find(".dat.") != std::string::npos || name.find(".bin.") != std::string::npos;

        testing::internal::CaptureStdout();
        GameProperties loaded;
        loaded.load(false);
        ASSERT_FALSE(loaded.isProfileListBroken()) << "attempt " << attempt;
        ASSERT_GE(loaded.getProfiles().size(), 3u);
        for (const ProfileDesc& profile : std::vector<ProfileDesc>(loaded.getProfiles())) {
            loaded.selectProfile(profile.mProfileName);
            ASSERT_FALSE(loaded.isProfileDataBroken()) << "attempt " << attempt;
            // Both members come from the same save, or the profile never had one (a profile
            // added just before the kill, whose data file was not written yet, is a new player).
            EXPECT_EQ(loaded.getStats().mData.mTotalStats.mTotalChips, relaxRecord(loaded).mScoresCount);
        }
        SaveGameInputSerializer archive;
        const int result = archive.load("puzzle_levels_stats.bin");
        ASSERT_NE(result, 1) << "attempt " << attempt;
        LevelStats stats;
        if (result == 0) {
            ASSERT_EQ(archive.loadObject("mLevelStatsDef", stats), 0);
            EXPECT_EQ(stats.mPointsCount, stats.mBestPointsCount);
        }
        testing::internal::GetCapturedStdout();
    }
    // Temporary files left by killed writers show that kills landed in the middle of a save.
    EXPECT_GT(interruptedWrites, 0);
}

} // namespace
