// The program as a whole: started twice, the second start finds the first and leaves with 1;
// asked to end (as closing the window does), the first leaves cleanly with 0.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

const std::string kProgram = VX_BINARY_DIR "/bin/tarnhex";

class ProgramEntry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        struct stat st{};
        if (stat((VX_BINARY_DIR "/bin/media/config.lua"), &st) != 0)
            GTEST_SKIP() << "the content is not built";
        char dir[] = "/tmp/vx_entry_XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        mRuntime = dir;
        mEnv = {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null", "VX_MESSAGEBOX=stderr",
                "XDG_RUNTIME_DIR=" + mRuntime,
                // The program saves the profiles when it ends: never into a real player's folder.
                "XDG_DATA_HOME=" + mRuntime};
        if (const char* home = std::getenv("HOME"))
            mEnv.push_back(std::string("HOME=") + home);
    }
    void TearDown() override
    {
        if (!mRuntime.empty())
            std::system(("rm -rf " + mRuntime).c_str());
    }

    pid_t start()
    {
        std::vector<char*> envp;
        for (auto& e : mEnv)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(kProgram.c_str()), nullptr};
        pid_t pid = -1;
        posix_spawn(&pid, kProgram.c_str(), nullptr, nullptr, argv, envp.data());
        return pid;
    }

    static int waitStatus(pid_t pid)
    {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    }

    // True once a running instance holds the lock.
    bool instanceRuns() const
    {
        const std::string path = mRuntime + "/TarnhexApplicationInterprocessMutex.lock";
        const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
        if (!held)
            flock(fd, LOCK_UN);
        close(fd);
        return held;
    }

    std::string mRuntime;
    std::vector<std::string> mEnv;
};

TEST_F(ProgramEntry, SecondStartLeavesWithOneAndTheFirstEndsCleanly)
{
    const pid_t first = start();
    ASSERT_GT(first, 0);
    // However long the start takes on a busy machine; it only must not end first.
    siginfo_t ended{};
    while (!instanceRuns()) {
        ASSERT_EQ(waitid(P_PID, id_t(first), &ended, WEXITED | WNOHANG | WNOWAIT), 0);
        ASSERT_EQ(ended.si_pid, 0) << "the first instance ended before it ran";
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    EXPECT_EQ(waitStatus(start()), 1);

    // SDL turns the termination request into a quit event, the same path as closing the window.
    kill(first, SIGTERM);
    EXPECT_EQ(waitStatus(first), 0);
    struct stat saved{};
    EXPECT_EQ(stat((mRuntime + "/CorvennaEntertainment/Vexmoor/Tarnhex/profiles.dat").c_str(), &saved), 0)
        << "leaving saves the profiles";
}

} // namespace
