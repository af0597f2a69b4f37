// The program as a whole: started twice, the second start finds the first and leaves with 1;
// asked to end (as closing the window does), the first leaves cleanly with 0.
#include "support/program_launch.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>

#include <chrono>
#include <thread>

namespace {

using program_test::waitStatus;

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

    // True once a running instance holds the lock.
    bool instanceRuns() const
    {
        const std::string path = mLaunch.runtime() + "/TarnhexApplicationInterprocessMutex.lock";
        const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
        if (!held)
            flock(fd, LOCK_UN);
        close(fd);
        return held;
    }

    program_test::ProgramLaunch mLaunch;
};

TEST_F(ProgramEntry, SecondStartLeavesWithOneAndTheFirstEndsCleanly)
{
    const pid_t first = start();
    ASSERT_GT(first, 0);
    // However long the start takes on a busy machine; it only must not end first.
    while (!instanceRuns()) {
        ASSERT_FALSE(program_test::ended(first)) << "the first instance ended before it ran";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    EXPECT_EQ(waitStatus(start()), 1);

    // SDL turns the termination request into a quit event, the same path as closing the window.
    kill(first, SIGTERM);
    EXPECT_EQ(waitStatus(first), 0);
    struct stat saved{};
    EXPECT_EQ(stat((mLaunch.runtime() + "/CorvennaEntertainment/Vexmoor/Tarnhex/profiles.dat").c_str(), &saved), 0)
        << "leaving saves the profiles";
}

} // namespace
