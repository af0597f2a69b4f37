// A child process saves profiles and a mode file over and over and is killed, at random moments or
// in the middle of a write: afterwards every file still loads, each holding one complete save (old
// or new), never a mix and never damaged.
#include "game/game_elements/core/level_stats.h"
#include "game/game_modes/profile_info/relax_profile_info.h"
#include "game/profiles_system/game_properties.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_files.h"
#include "game/save_game/save_game_output_serializer.h"

#include "support/scoped_user_folder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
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

void saveTwoProfiles()
{
    GameProperties properties;
    properties.load(false);
    properties.addProfile(u"Ann", true);
    properties.addProfile(u"Bob", true);
    ASSERT_EQ(properties.saveAll(), 0);
}

// Every profile and the mode file load undamaged, each holding one complete save.
void expectEverySaveWhole(const std::string& context)
{
    testing::internal::CaptureStdout();
    GameProperties loaded;
    loaded.load(false);
    EXPECT_FALSE(loaded.isProfileListBroken()) << context;
    EXPECT_GE(loaded.getProfiles().size(), 3u) << context;
    for (const ProfileDesc& profile : std::vector<ProfileDesc>(loaded.getProfiles())) {
        loaded.selectProfile(profile.mProfileName);
        EXPECT_FALSE(loaded.isProfileDataBroken()) << context;
        // Both members come from the same save, or the profile never had one (a profile
        // added just before the kill, whose data file was not written yet, is a new player).
        EXPECT_EQ(loaded.getStats().mData.mTotalStats.mTotalChips, relaxRecord(loaded).mScoresCount) << context;
    }
    SaveGameInputSerializer archive;
    const int result = archive.load("puzzle_levels_stats.bin");
    EXPECT_NE(result, 1) << context;
    LevelStats stats;
    if (result == 0) {
        EXPECT_EQ(archive.loadObject("mLevelStatsDef", stats), 0) << context;
        EXPECT_EQ(stats.mPointsCount, stats.mBestPointsCount) << context;
    }
    testing::internal::GetCapturedStdout();
}

// Starts the saving child and answers its id once it has begun saving.
pid_t startSavingChild(const std::function<void()>& prepare)
{
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        // The child's load messages stay out of the report.
        std::freopen("/dev/null", "w", stdout);
        prepare();
        saveForever(ready[1]);
    }
    close(ready[1]);
    char started = 0;
    (void)!read(ready[0], &started, 1);
    close(ready[0]);
    return child;
}

TEST(ProfileSaveCrash, EveryFileLoadsAfterAKillAtAnyMoment)
{
    game_test::ScopedUserFolder folder;
    saveTwoProfiles();

    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> delayMicroseconds(0, 25000);
    // Where each kill lands depends on the machine; whatever it hits, the saves must stay whole.
    for (int attempt = 0; attempt < 40; ++attempt) {
        const pid_t child = startSavingChild([] {});
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        expectEverySaveWhole("attempt " + std::to_string(attempt));
        if (HasFailure())
            return;
    }
}

TEST(ProfileSaveCrash, AKillInTheMiddleOfAWriteKeepsThePreviousFile)
{
    // The child may not grow a file past the limit: the kernel kills it in the middle of the
    // first write that tries, leaving that file's temporary copy half written.
    enum class Limit { HalfTheSmallestFile, JustBelowTheLargestFile };
    for (Limit which : {Limit::HalfTheSmallestFile, Limit::JustBelowTheLargestFile}) {
        const std::string context = which == Limit::HalfTheSmallestFile ? "half the smallest" : "below the largest";
        game_test::ScopedUserFolder folder;
        saveTwoProfiles();
        std::map<std::string, std::string> before;
        std::uintmax_t smallest = UINTMAX_MAX, largest = 0;
        for (const std::string& name : folder.files()) {
            before[name] = folder.readBytes(name);
            smallest = std::min<std::uintmax_t>(smallest, before[name].size());
            largest = std::max<std::uintmax_t>(largest, before[name].size());
        }
        const rlim_t limit = which == Limit::HalfTheSmallestFile ? smallest / 2 : largest - 1;

        const pid_t child = startSavingChild([limit] {
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            const rlimit fileSize{limit, limit};
            setrlimit(RLIMIT_FSIZE, &fileSize);
        });
        ASSERT_GT(child, 0);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << context;
        ASSERT_EQ(WTERMSIG(status), SIGXFSZ) << context;

        std::vector<std::string> temporary;
        for (const std::string& name : folder.files())
            if (!before.count(name) && !savedNameOfTemporary(name).empty())
                temporary.push_back(name);
        ASSERT_EQ(temporary.size(), 1u) << context << ": one write was cut short";
        const std::string target = savedNameOfTemporary(temporary[0]);
        if (before.count(target))
            EXPECT_EQ(folder.readBytes(target), before[target]) << context << ": " << target << " keeps its old bytes";
        else
            EXPECT_FALSE(folder.exists(target)) << context;
        expectEverySaveWhole(context);
    }
}

// The total points a profile file holds; -1 when it does not load.
long long totalPointsIn(const std::string& file)
{
    SaveGameInputSerializer archive;
    testing::internal::CaptureStdout();
    const int result = archive.load(file);
    testing::internal::GetCapturedStdout();
    if (result != 0)
        return -1;
    const pugi::xml_node points = archive.getCurrentNode().find_node(
        [](pugi::xml_node node) { return std::string_view(node.name()) == "mTotalPoints"; });
    return points ? (static_cast<long long>(points.attribute("v0").as_ullong()) << 32) + points.attribute("v1").as_ullong()
                  : -1;
}

// Saves every profile, each with points that depend on its id only, until it is killed.
[[noreturn]] void saveSamePointsForever(int ready)
{
    GameProperties properties;
    properties.load(false);
    const char started = 1;
    (void)!write(ready, &started, 1);
    for (;;) {
        for (const ProfileDesc& profile : std::vector<ProfileDesc>(properties.getProfiles())) {
            properties.selectProfile(profile.mProfileName);
            properties.getStats().mData.mTotalStats.mTotalPoints = 1000ull * profile.mId;
            properties.saveAll();
        }
    }
}

// Kills while saving, then a damaged or unreadable list or profile file, then a restart that adds
// a player and saves everyone: every player's points are still there, either readable under the
// player's own id or as the untouched bytes of the kept-aside copy, and no temporary file stays.
TEST(ProfileSaveCrash, FaultsNeverCostAPlayerTheirPoints)
{
    game_test::ScopedUserFolder folder;
    {
        GameProperties properties;
        properties.load(false);
        properties.load(true);
        for (const char16_t* name : {u"Ann", u"Bob", u"Cid"}) {
            properties.addProfile(name, true);
            properties.getStats().mData.mTotalStats.mTotalPoints = 1000ull * properties.getCurrentProfileId();
            ASSERT_EQ(properties.saveAll(), 0);
        }
    }
    const std::vector<std::uint32_t> players = {2, 3, 4};
    std::mt19937 random(20261215);
    enum Fault { FlipAByte, Truncate, AFolderInItsPlace, Nothing, kFaults };
    for (int round = 0; round < 24; ++round) {
        const std::string context = "round " + std::to_string(round);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        if (child == 0) {
            std::freopen("/dev/null", "w", stdout);
            saveSamePointsForever(ready[1]);
        }
        close(ready[1]);
        char started = 0;
        (void)!read(ready[0], &started, 1);
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);

        const std::vector<std::string> targets = {"profiles.dat", "profile2.dat", "profile3.dat", "profile4.dat"};
        const std::string target = targets[random() % targets.size()];
        // A folder planted in an earlier round stays while no listed player writes that name.
        const bool planted = std::filesystem::is_directory(folder.path(target));
        const Fault fault = planted ? Nothing : static_cast<Fault>(random() % kFaults);
        std::string damaged = planted ? std::string() : folder.readBytes(target);
        if (fault == FlipAByte && !damaged.empty())
            damaged[random() % damaged.size()] ^= static_cast<char>(1 + random() % 255);
        if (fault == Truncate)
            damaged.resize(random() % (damaged.size() + 1) / 2);
        if (fault == FlipAByte || fault == Truncate)
            folder.writeBytes(target, damaged);
        if (fault == AFolderInItsPlace) {
            std::filesystem::remove(folder.path(target));
            std::filesystem::create_directories(folder.path(target));
        }

        // Two starts of the game: each sweeps, loads, adds a player and saves everyone it lists.
        for (int start = 0; start < 2; ++start) {
            testing::internal::CaptureStdout();
            sweepInterruptedSaves();
            GameProperties game;
            game.load(false);
            game.load(true);
            game.addProfile(VX::toWide("New " + std::to_string(round) + "." + std::to_string(start)), true);
            EXPECT_TRUE(std::find(players.begin(), players.end(), game.getCurrentProfileId()) == players.end())
                << context << ": a new player took an old player's id";
            game.saveAll();
            for (const ProfileDesc& profile : std::vector<ProfileDesc>(game.getProfiles())) {
                game.selectProfile(profile.mProfileName);
                game.saveAll();
            }
            testing::internal::GetCapturedStdout();
        }

        for (const std::string& name : folder.files())
            EXPECT_EQ(savedNameOfTemporary(name), "") << context << ": " << name << " stays";
        if (fault != Nothing) {
            const std::vector<std::string> names = folder.files();
            const std::string keptPrefix = target + ".damaged";
            // Kept aside, or left where it was when no listed player writes that name.
            const bool kept = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
                return (name.rfind(keptPrefix, 0) == 0 || name == target) &&
                       (fault == AFolderInItsPlace ? std::filesystem::is_directory(folder.path(name))
                                                   : std::filesystem::is_regular_file(folder.path(name)) &&
                                                         folder.readBytes(name) == damaged);
            });
            EXPECT_TRUE(kept) << context << ": the damaged " << target << " was not kept";
            if (fault != AFolderInItsPlace && !kept)
                return;
        }
        for (std::uint32_t id : players) {
            const std::string file = GameProperties::profileDataFileName(id);
            const std::vector<std::string> names = folder.files();
            const bool keptCopy = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
                return name.rfind(file + ".damaged", 0) == 0;
            });
            // A planted folder replaced the file itself: nothing of the player's was left to keep.
            if (!keptCopy && !std::filesystem::is_directory(folder.path(file))) {
                EXPECT_EQ(totalPointsIn(file), 1000u * id) << context << ": " << file;
            }
        }
        if (HasFailure())
            return;
    }
}

} // namespace
