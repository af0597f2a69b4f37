#pragma once
// The real program started as a child process with an environment of the test's making, in a
// private runtime and save folder: a second instance finds the first through the folder's lock,
// and the profiles the program saves when it ends land there, never in a real player's folder.
// Every process started is ended when the launch object goes, whether the test passed or not.
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace program_test {

inline const std::string kProgram = VX_BINARY_DIR "/bin/tarnhex";

// The program needs its media folder.
inline bool contentBuilt()
{
    struct stat st{};
    return stat(VX_BINARY_DIR "/bin/media/config.lua", &st) == 0;
}

// The exit status, or 1000 + the signal; -1 for a process never started.
inline int waitStatus(pid_t pid)
{
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// True once `pid` has ended; the exit stays to be collected.
inline bool ended(pid_t pid)
{
    siginfo_t info{};
    return waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
}

// Polls `done`: a busy machine may run the program in slow motion, so the bound is far beyond any
// start seen there; it only keeps a program that never gets there from hanging the test run. Every
// wait also ends when the process it watches has ended. False when the bound ran out.
inline bool waitFor(const std::function<bool()>& done)
{
    const auto start = std::chrono::steady_clock::now();
    while (!done()) {
        if (std::chrono::steady_clock::now() - start > std::chrono::minutes(5))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

inline constexpr int kStillRunning = -2;

// waitStatus within waitFor's bound; a process still running then is killed and answers
// kStillRunning.
inline int waitStatusBounded(pid_t pid)
{
    if (pid > 0 && !waitFor([pid] { return ended(pid); })) {
        kill(pid, SIGKILL);
        waitStatus(pid);
        return kStillRunning;
    }
    return waitStatus(pid);
}

class ProgramLaunch {
public:
    ProgramLaunch()
    {
        char dir[] = "/tmp/vx_program_XXXXXX";
        if (mkdtemp(dir))
            mRuntime = dir;
        env = {"XDG_RUNTIME_DIR=" + mRuntime, "XDG_DATA_HOME=" + mRuntime};
    }
    ~ProgramLaunch()
    {
        for (pid_t pid : mChildren)
            if (waitpid(pid, nullptr, WNOHANG) == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        if (!mRuntime.empty())
            std::system(("rm -rf " + mRuntime).c_str());
    }
    ProgramLaunch(const ProgramLaunch&) = delete;
    ProgramLaunch& operator=(const ProgramLaunch&) = delete;

    // False when the private folder could not be made.
    bool ready() const { return !mRuntime.empty(); }
    // The runtime and save folder.
    const std::string& runtime() const { return mRuntime; }
    // The program with `env`; -1 when it could not be started.
    pid_t start()
    {
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(kProgram.c_str()), nullptr};
        pid_t pid = -1;
        if (posix_spawn(&pid, kProgram.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
            return -1;
        mChildren.push_back(pid);
        return pid;
    }

    // The program's whole environment, KEY=value; the two folders' entries come first.
    std::vector<std::string> env;

private:
    std::string mRuntime;
    std::vector<pid_t> mChildren;
};

} // namespace program_test
