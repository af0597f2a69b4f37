// A child process saves profiles and mode files over and over and is killed, at random moments or
// in the middle of a write: afterwards every file still loads, each holding one complete save (old
// or new), never a mix and never damaged, and no save the child finished is lost.
#include "game/game_elements/core/level_stats.h"
#include "game/profile_info/relax_profile_info.h"
#include "game/profiles_system/game_properties.h"
#include "game/save_game/save_game_input_serializer.h"
#include "game/save_game/save_game_files.h"
#include "game/save_game/save_game_output_serializer.h"

#include "support/scoped_user_folder.h"
#include "test_sweeps.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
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
    // The loads' messages are held back; the checks come after, so that a failure's report is not held back too.
    struct Profile
    {
        bool broken;
        std::uint64_t chips, relaxScores;
    };
    testing::internal::CaptureStdout();
    GameProperties loaded;
    loaded.load(false);
    std::vector<Profile> profiles;
    for (const ProfileDesc& profile : std::vector<ProfileDesc>(loaded.getProfiles())) {
        loaded.selectProfile(profile.mProfileName);
        profiles.push_back({loaded.isProfileDataBroken(), loaded.getStats().mData.mTotalStats.mTotalChips,
                            relaxRecord(loaded).mScoresCount});
    }
    SaveGameInputSerializer archive;
    const int result = archive.load("puzzle_levels_stats.bin");
    LevelStats stats;
    const int statsResult = result == 0 ? archive.loadObject("mLevelStatsDef", stats) : 0;
    testing::internal::GetCapturedStdout();

    EXPECT_FALSE(loaded.isProfileListBroken()) << context;
    EXPECT_GE(loaded.getProfiles().size(), 3u) << context;
    for (const Profile& profile : profiles) {
        EXPECT_FALSE(profile.broken) << context;
        // Both members come from the same save, or the profile never had one (a profile
        // added just before the kill, whose data file was not written yet, is a new player).
        EXPECT_EQ(profile.chips, profile.relaxScores) << context;
    }
    EXPECT_NE(result, 1) << context;
    if (result == 0) {
        EXPECT_EQ(statsResult, 0) << context;
        EXPECT_EQ(stats.mPointsCount, stats.mBestPointsCount) << context;
    }
}

[[noreturn]] void saveSamePointsForever(int ready);

// Starts a child that runs prepare, then save (which writes one byte to its argument once it has
// begun saving, and never returns); answers the child's id once that byte came.
pid_t startSavingChild(const std::function<void()>& prepare, const std::function<void(int)>& save = saveForever)
{
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    const pid_t child = fork();
    if (child == 0) {
        // The child's load messages stay out of the report.
        std::freopen("/dev/null", "w", stdout);
        prepare();
        save(ready[1]);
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
        const pid_t child = startSavingChild([] {}, saveSamePointsForever);
        ASSERT_GT(child, 0);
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

// The mode files a player's games and the shared results live in, with the element each must hold.
// The quest's and the queue's saves are real ones of the game's size.
struct ModeSaveFile {
    std::string name;
    const char* top;
    std::string fixture; // a stored save whose element is written; empty: a made-up one
};

std::vector<ModeSaveFile> modeSaveFiles()
{
    const std::vector<std::string> own = GameProperties::profileFileNames(1);
    const auto named = [&](const char* prefix) {
        return *std::find_if(own.begin(), own.end(), [&](const std::string& name) { return name.rfind(prefix, 0) == 0; });
    };
    const std::string quest = VX_TEST_DATA_DIR "/save_game/quest_level_2_5_before.dat";
    const std::string queue = VX_TEST_DATA_DIR "/save_game/unlimited_queue_before.dat";
    return {
        {named("relax_progress"), "mWonderTree", ""},
        {named("quest_progress"), "progressSerializationWrapper", quest},
        {named("unlim_frf"), "data", queue},
        {named("unlim_que"), "data", queue},
        {named("unlim_lin"), "data", queue},
        {named("unlim_tet"), "data", queue},
        {"quest_levels_stats.bin", "questLevelsStatsSerializationWrapper", ""},
    };
}

// What every round writes into each file: the file's element, between two marks of the round.
struct ModeSaveWork {
    std::vector<ModeSaveFile> files = modeSaveFiles();
    std::vector<pugi::xml_document> bodies;

    ModeSaveWork()
    {
        bodies.resize(files.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (files[i].fixture.empty()) {
                pugi::xml_node top = bodies[i].append_child(files[i].top);
                for (int entry = 0; entry < 300; ++entry)
                    top.append_child(("entry_" + std::to_string(entry)).c_str()).append_attribute("v").set_value(entry);
                continue;
            }
            std::ifstream in(files[i].fixture, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            SaveGameInputSerializer stored;
            if (stored.loadFromBytes(bytes, files[i].fixture) == 0)
                bodies[i].append_copy(stored.getDocument().child("root").child(files[i].top));
        }
    }

    // Saves file i with that round; 0 when it is on disk.
    int save(std::uint32_t i, std::uint32_t round) const
    {
        SaveGameOutputSerializer archive;
        archive.appendRoot();
        archive.saveUnsigned("roundBegins", round);
        archive.getCurrentNode().append_copy(bodies[i].first_child());
        archive.saveUnsigned("roundEnds", round);
        return archive.save(files[i].name);
    }
    // Saves every file round after round from `round` on; after each save that succeeded, its
    // index and round go to `done`.
    [[noreturn]] void saveForever(std::uint32_t round, int ready, int done) const
    {
        const char started = 1;
        (void)!write(ready, &started, 1);
        for (;; ++round) {
            for (std::uint32_t i = 0; i < files.size(); ++i) {
                if (save(i, round) == 0) {
                    const std::uint32_t report[2] = {i, round};
                    (void)!write(done, report, sizeof report);
                }
            }
        }
    }
};

// Returns after `pause`, or sooner once `child` has ended (its exit is left to collect).
void waitForEnd(pid_t child, std::chrono::microseconds pause)
{
    const int handle = int(syscall(SYS_pidfd_open, child, 0));
    if (handle < 0) {
        std::this_thread::sleep_for(pause);
        return;
    }
    const auto until = std::chrono::steady_clock::now() + pause;
    pollfd ended{handle, POLLIN, 0};
    // poll counts whole milliseconds: the rest of the pause is slept, unless the child ended.
    if (poll(&ended, 1, int(pause.count() / 1000)) <= 0)
        std::this_thread::sleep_until(until);
    close(handle);
}

// How many times the mode files' child is killed: VX_SAVE_KILLS, else 1,000, or 100 when sweeps are
// thinned (test_sweeps.h): each kill's files are read whole all the same, and the pauses, set by
// how long a round of saves takes, still land the kills all through the rounds.
int modeSaveKills()
{
    const char* wanted = std::getenv("VX_SAVE_KILLS");
    return wanted && std::atoi(wanted) > 0 ? std::atoi(wanted) : VX::test::sweepRounds(1000, 100);
}

// A kill at any moment of saving any mode file, by a signal at a random time or by a size limit
// that stops the child in the middle of a write, leaves every file loadable with its element, one
// round whole in it, and never an older round than the last save the child finished.
TEST(ModeSaveKill, EveryFinishedSaveOfEveryModeFileOutlivesAKillAtAnyMoment)
{
    game_test::ScopedUserFolder folder;
    const ModeSaveWork work;
    for (std::size_t i = 0; i < work.files.size(); ++i)
        ASSERT_TRUE(work.bodies[i].first_child().first_child()) << work.files[i].name << " has something to save";
    // Every file saved once before the first kill: each has a finished save to lose. The kills come
    // within 30 ms; in a thinned sweep, whose build runs slower, within three such rounds of saves if
    // that is longer, so that its fewer kills still land all through a round.
    std::vector<std::uint32_t> finished(work.files.size(), 1);
    const auto roundStart = std::chrono::steady_clock::now();
    for (std::uint32_t i = 0; i < work.files.size(); ++i)
        ASSERT_EQ(work.save(i, 1), 0) << work.files[i].name;
    using std::chrono::microseconds;
    const auto round = std::chrono::duration_cast<microseconds>(std::chrono::steady_clock::now() - roundStart);
    const int longestPause = VX::test::kThinSweeps ? std::max(30000, int(3 * round.count())) : 30000;
    std::mt19937 random(20261217);
    const int kills = modeSaveKills();
    int cutMidWrite = 0;
    for (int kill = 0; kill < kills; ++kill) {
        const std::string context = "kill " + std::to_string(kill);
        int done[2];
        ASSERT_EQ(pipe(done), 0);
        // Every third child may not grow a file past a random size: the kernel stops it in the
        // middle of the first write that tries.
        const bool limited = kill % 3 == 2;
        const rlim_t limit = 1 + random() % 150000;
        const std::uint32_t firstRound = 1000u * std::uint32_t(kill + 1);
        const pid_t child = startSavingChild(
            [&] {
                close(done[0]);
                const rlimit noCore{0, 0};
                setrlimit(RLIMIT_CORE, &noCore);
                if (limited) {
                    const rlimit fileSize{limit, limit};
                    setrlimit(RLIMIT_FSIZE, &fileSize);
                }
            },
            [&](int ready) { work.saveForever(firstRound, ready, done[1]); });
        close(done[1]);
        ASSERT_GT(child, 0);
        // A limit above every file's size stops nothing: the signal comes anyway. A child the
        // limit stopped is not waited for to the end of the pause.
        waitForEnd(child, std::chrono::microseconds(std::uniform_int_distribution<int>(0, longestPause)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << context;
        cutMidWrite += WTERMSIG(status) == SIGXFSZ;
        std::uint32_t report[2];
        while (read(done[0], report, sizeof report) == sizeof report)
            finished[report[0]] = std::max(finished[report[0]], report[1]);
        close(done[0]);

        // The reader's messages are captured while it reads; gtest's reports must come after.
        struct Found {
            int loaded;
            std::uint32_t begins = 0, ends = 0;
        };
        std::vector<Found> found;
        testing::internal::CaptureStdout();
        sweepInterruptedSaves();
        for (const ModeSaveFile& file : work.files) {
            SaveGameInputSerializer archive;
            Found each{archive.load(file.name, file.top)};
            archive.loadUnsigned("roundBegins", each.begins);
            archive.loadUnsigned("roundEnds", each.ends);
            found.push_back(each);
        }
        testing::internal::GetCapturedStdout();
        for (std::size_t i = 0; i < work.files.size(); ++i) {
            const std::string& name = work.files[i].name;
            EXPECT_EQ(found[i].loaded, 0) << context << ": " << name;
            EXPECT_EQ(found[i].begins, found[i].ends) << context << ": " << name << " holds one round whole";
            EXPECT_GE(found[i].begins, finished[i]) << context << ": " << name << " lost a finished save";
        }
        if (HasFailure())
            return;
    }
    for (const std::string& name : folder.files())
        EXPECT_EQ(savedNameOfTemporary(name), "") << name << " stays";
    std::uint32_t savedByChildren = 0;
    for (std::uint32_t round : finished)
        savedByChildren += round > 1;
    EXPECT_GT(savedByChildren, 0u) << "no child finished a save";
    EXPECT_GT(cutMidWrite, 0) << "no child was stopped in the middle of a write";
}

} // namespace
