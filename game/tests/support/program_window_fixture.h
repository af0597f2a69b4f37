#pragma once
// The real program on a private X server, for tests that watch its window: the server, a display
// connection, a private runtime and save folder with a player who plays in a window, the
// program's start with the caller's environment (minus its display), waits bounded far beyond any
// start seen on a busy machine, the window of a process, and the share of its pixels of a kind.
// Every process started is ended when the test ends, whether it passed or not.
#include "game/profiles_system/game_properties.h"
#include "xvfb_server.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace program_test {


// A window can vanish between listing the stack and asking about it; Xlib's default handler would
// end the test process there and leave the program and its X server running.
inline int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

inline const std::string kProgram = VX_BINARY_DIR "/bin/tarnhex";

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

// True once `pid` has ended; the exit stays to be collected.
inline bool ended(pid_t pid)
{
    siginfo_t info{};
    return waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
}

class ProgramWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        struct stat st{};
        if (stat((VX_BINARY_DIR "/bin/media/config.lua"), &st) != 0)
            GTEST_SKIP() << "the content is not built";
        ASSERT_FALSE(mServer.display().empty()) << "Xvfb did not start";
        XSetErrorHandler(ignoreXError);
        mDisplay = XOpenDisplay(mServer.display().c_str());
        ASSERT_NE(mDisplay, nullptr);
        char dir[] = "/tmp/vx_window_XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        mRuntime = dir;
        // The caller's environment (sanitizer options among it) without its display.
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string key = entry.substr(0, entry.find('='));
            if (key != "DISPLAY" && key != "WAYLAND_DISPLAY" && key != "XAUTHORITY" && key != "SDL_VIDEODRIVER" &&
                key != "XDG_RUNTIME_DIR" && key != "XDG_DATA_HOME" && key != "ASAN_OPTIONS")
                mEnv.push_back(entry);
        }
        // The X11 driver's system libraries (message bus, X and GL) keep blocks past their unloading
        // at the program's end; the program's own leaks are checked by the off-screen entry test.
        const char* asan = std::getenv("ASAN_OPTIONS");
        mEnv.push_back(std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") +
                       "detect_leaks=0");
        mEnv.push_back("DISPLAY=" + mServer.display());
        mEnv.push_back("SDL_VIDEODRIVER=x11");
        mEnv.push_back("XDG_RUNTIME_DIR=" + mRuntime);
        // The program saves the profiles when it ends: never into a real player's folder.
        mEnv.push_back("XDG_DATA_HOME=" + mRuntime);
        saveWindowedPlayer();
        mEnv.push_back("ALSOFT_DRIVERS=null");
        mEnv.push_back("VX_MESSAGEBOX=stderr");
    }
    void TearDown() override
    {
        for (pid_t pid : mChildren)
            if (waitpid(pid, nullptr, WNOHANG) == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        if (mDisplay)
            XCloseDisplay(mDisplay);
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
        if (posix_spawn(&pid, kProgram.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
            return -1;
        mChildren.push_back(pid);
        return pid;
    }

    // A player who plays in a window (a first start asks for full screen), in the program's folder.
    void saveWindowedPlayer()
    {
        savePlayer([](GameProperties& profiles) { profiles.getSettings().mData.mFullscreen = 0; });
    }
    // The program's profiles as `edit` leaves them.
    void savePlayer(const std::function<void(GameProperties&)>& edit)
    {
        const char* old = std::getenv("XDG_DATA_HOME");
        const std::string saved = old ? old : "";
        setenv("XDG_DATA_HOME", mRuntime.c_str(), 1);
        {
            GameProperties profiles;
            profiles.load(false);
            edit(profiles);
            profiles.saveAll();
        }
        if (old)
            setenv("XDG_DATA_HOME", saved.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

    // The exit status, or 1000 + the signal.
    static int waitStatus(pid_t pid)
    {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    }

    // The root's children, bottom to top.
    std::vector<Window> stack()
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        std::vector<Window> out;
        if (XQueryTree(mDisplay, DefaultRootWindow(mDisplay), &root, &parent, &children, &n)) {
            out.assign(children, children + n);
            XFree(children);
        }
        return out;
    }
    int stackIndex(Window w)
    {
        const std::vector<Window> s = stack();
        for (std::size_t i = 0; i < s.size(); ++i)
            if (s[i] == w)
                return int(i);
        return -1;
    }

    // The viewable top-level window of process `pid`, or 0.
    Window windowOf(pid_t pid)
    {
        const Atom wmPid = XInternAtom(mDisplay, "_NET_WM_PID", False);
        for (Window w : stack()) {
            XWindowAttributes attributes{};
            if (!XGetWindowAttributes(mDisplay, w, &attributes) || attributes.map_state != IsViewable)
                continue;
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(mDisplay, w, wmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                                   &data) == Success &&
                data) {
                const bool match = count == 1 && format == 32 && pid_t(*reinterpret_cast<long*>(data)) == pid;
                XFree(data);
                if (match)
                    return w;
            }
        }
        return 0;
    }

    // What the window shows, by the share of its pixels: the logo's warm chips and golden name
    // (red well above blue), and the main menu's dark teal-to-indigo backdrop.
    struct Look {
        double warm = 0, backdrop = 0;
    };
    Look readLook(Window w)
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(mDisplay, w, &attributes);
        XImage* image = XGetImage(mDisplay, w, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        Look out;
        if (!image)
            return out;
        int warm = 0, backdrop = 0;
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                const int r = int(p >> 16 & 255), g = int(p >> 8 & 255), b = int(p & 255);
                warm += r > 150 && r > b + 80;
                backdrop += r < 50 && g > 20 && g < 110 && b > 40 && b < 130;
            }
        XDestroyImage(image);
        const double all = double(attributes.width) * attributes.height;
        out.warm = warm / all;
        out.backdrop = backdrop / all;
        return out;
    }

    VX::test::XvfbServer mServer;
    Display* mDisplay = nullptr;
    std::string mRuntime;
    std::vector<std::string> mEnv;
    std::vector<pid_t> mChildren;
};

} // namespace program_test
