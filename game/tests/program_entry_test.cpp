// The program as a whole: started twice, the second start finds the first and leaves with 1;
// asked to end (as closing the window does), the first leaves cleanly with 0.
#include "support/program_launch.h"
#include "test_sanitizer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using program_test::waitStatusBounded;

class ProgramEntry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!program_test::contentBuilt())
            GTEST_SKIP() << "the content is not built";
        ASSERT_TRUE(mLaunch.ready());
        for (const char* entry : {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null", "VX_MESSAGEBOX=stderr"})
            mLaunch.env.push_back(entry);
        if (const char* home = std::getenv("HOME"))
            mLaunch.env.push_back(std::string("HOME=") + home);
    }

    pid_t start() { return mLaunch.start(); }
    std::string saveFolder() const { return mLaunch.runtime() + "/CorvennaEntertainment/Vexmoor/Tarnhex/"; }

    // True once a running instance holds the lock.
    bool instanceRuns() const
    {
        const std::string path = saveFolder() + "TarnhexApplicationInterprocessMutex.lock";
        const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
        if (!held)
            flock(fd, LOCK_UN);
        close(fd);
        return held;
    }

    // A program that never takes the lock where the saves are fails here instead of hanging.
    void awaitLock(pid_t first) const
    {
        ASSERT_TRUE(program_test::waitFor([&] { return instanceRuns() || program_test::ended(first); }))
            << "the first instance never took the lock in the save folder";
        ASSERT_FALSE(program_test::ended(first)) << "the first instance ended before it ran";
    }

    program_test::ProgramLaunch mLaunch;
};

TEST_F(ProgramEntry, SecondStartLeavesWithOneAndTheFirstEndsCleanly)
{
    const pid_t first = start();
    ASSERT_GT(first, 0);
    ASSERT_NO_FATAL_FAILURE(awaitLock(first));

    EXPECT_EQ(waitStatusBounded(start()), 1);

    // SDL turns the termination request into a quit event, the same path as closing the window.
    kill(first, SIGTERM);
    EXPECT_EQ(waitStatusBounded(first), 0);
    struct stat saved{};
    EXPECT_EQ(stat((saveFolder() + "profiles.dat").c_str(), &saved), 0) << "leaving saves the profiles";
}

// The save folder is what two copies must not share, whatever runtime folder each one has.
TEST_F(ProgramEntry, ASecondStartWithAnotherRuntimeFolderOnTheSameSavesLeaves)
{
    const pid_t first = start();
    ASSERT_GT(first, 0);
    ASSERT_NO_FATAL_FAILURE(awaitLock(first));
    const std::string otherRuntime = mLaunch.runtime() + "/other_runtime";
    ASSERT_EQ(mkdir(otherRuntime.c_str(), 0700), 0);
    mLaunch.env[0] = "XDG_RUNTIME_DIR=" + otherRuntime;
    EXPECT_EQ(waitStatusBounded(start()), 1);
    kill(first, SIGTERM);
    EXPECT_EQ(waitStatusBounded(first), 0);
}

// Temporary files of writes killed before their rename are removed when the game starts.
TEST_F(ProgramEntry, AStartSweepsTheTemporaryFilesOfKilledWrites)
{
    ASSERT_EQ(std::system(("mkdir -p " + saveFolder()).c_str()), 0);
    const std::vector<std::string> temporary = {".tarnhex-unsaved-profile1.dat-aB3xY9.part",
                                                ".tarnhex-unsaved-top.dat-Qq0000.part"};
    const std::vector<std::string> players = {"profile2.dat.backup", "profiles.dat.my2024"};
    for (const std::string& name : temporary)
        std::ofstream(saveFolder() + name) << "half";
    for (const std::string& name : players)
        std::ofstream(saveFolder() + name) << "a player's own copy";
    const pid_t first = start();
    ASSERT_GT(first, 0);
    ASSERT_NO_FATAL_FAILURE(awaitLock(first));
    kill(first, SIGTERM);
    EXPECT_EQ(waitStatusBounded(first), 0);
    struct stat left{};
    for (const std::string& name : temporary)
        EXPECT_NE(stat((saveFolder() + name).c_str(), &left), 0) << name;
    for (const std::string& name : players)
        EXPECT_EQ(stat((saveFolder() + name).c_str(), &left), 0) << name;
}

// The leak check at the program's exit still fires for a block our own code loses, whatever the
// build's suppressions let pass in the libraries the program loads.
TEST_F(ProgramEntry, ABlockTheProgramLosesTurnsItsExitRed)
{
#ifndef VX_TEST_ASAN
    GTEST_SKIP() << "the leak check runs in the sanitizer build";
#endif
    mLaunch.env.push_back("VX_SANITIZER_PLANTED_LEAK=93");
    const pid_t first = start();
    ASSERT_GT(first, 0);
    ASSERT_NO_FATAL_FAILURE(awaitLock(first));
    kill(first, SIGTERM);
    EXPECT_EQ(waitStatusBounded(first), 1);
}

} // namespace
