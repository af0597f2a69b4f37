// The program in a real X11 window on a private X server: the window shows the logo, then the main
// menu; a second start brings it above another window and leaves with 1, and closing the window
// ends the first cleanly with 0.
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

namespace {

// A window can vanish between listing the stack and asking about it; Xlib's default handler would
// end the test process there and leave the program and its X server running.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

const std::string kProgram = VX_BINARY_DIR "/bin/tarnhex";

// Polls `done`: a busy machine may run the program in slow motion, so the bound is far beyond any
// start seen there; it only keeps a program that never gets there from hanging the test run. Every
// wait also ends when the process it watches has ended. False when the bound ran out.
bool waitFor(const std::function<bool()>& done)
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
bool ended(pid_t pid)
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
        const char* old = std::getenv("XDG_DATA_HOME");
        const std::string saved = old ? old : "";
        setenv("XDG_DATA_HOME", mRuntime.c_str(), 1);
        {
            GameProperties profiles;
            profiles.load(false);
            profiles.getSettings().mData.mFullscreen = 0;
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

TEST_F(ProgramWindow, ShowsTheLogoThenTheMenuAndASecondStartRaisesItAndLeavesWithOne)
{
    const pid_t first = start();
    ASSERT_GT(first, 0);
    Window window = 0;
    // A start on a machine busy with other test programs can take far longer than usual.
    ASSERT_TRUE(waitFor([&] { return (window = windowOf(first)) != 0 || ended(first); })) << "no window";
    ASSERT_NE(window, 0u) << "the program ended without a window";
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(mDisplay, window, &attributes));
    EXPECT_GE(attributes.width, 480);
    EXPECT_GE(attributes.height, 320);

    // The logo fades in, then gives way to the main menu's backdrop (under the game's small gold
    // cursor). Frames longer than 0.1 s advance the game by 0.1 s, so a loaded machine shows the
    // logo's four seconds in slow motion.
    Look look;
    ASSERT_TRUE(waitFor([&] { return (look = readLook(window)).warm > 0.02 || ended(first); })) << "no logo";
    ASSERT_FALSE(ended(first)) << "the program ended during the logo";
    ASSERT_TRUE(waitFor([&] {
        look = readLook(window);
        return (look.warm < 0.002 && look.backdrop > 0.5) || ended(first);
    })) << "no menu: warm " << look.warm << ", backdrop " << look.backdrop;
    ASSERT_FALSE(ended(first)) << "the program ended before the menu";

    // A window of ours over a corner of the program's, where the pointer is not.
    const Window cover = XCreateSimpleWindow(mDisplay, DefaultRootWindow(mDisplay), attributes.x, attributes.y, 32,
                                             32, 0, 0, 0);
    XMapRaised(mDisplay, cover);
    XSync(mDisplay, False);
    ASSERT_GT(stackIndex(cover), stackIndex(window));

    EXPECT_EQ(waitStatus(start()), 1);
    ASSERT_TRUE(waitFor([&] { return stackIndex(window) > stackIndex(cover) || ended(first); }))
        << "the first window was not raised";
    ASSERT_FALSE(ended(first)) << "the first instance keeps running";
    EXPECT_GT(stackIndex(window), stackIndex(cover)) << "the first window was raised";

    // Closing the window as a window manager does; it saves the profiles on the way out.
    const std::string profileList = mRuntime + "/CorvennaEntertainment/Vexmoor/Tarnhex/profiles.dat";
    ASSERT_EQ(unlink(profileList.c_str()), 0);
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(mDisplay, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(mDisplay, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(mDisplay, window, False, NoEventMask, &close);
    XFlush(mDisplay);
    EXPECT_EQ(waitStatus(first), 0);
    EXPECT_EQ(access(profileList.c_str(), F_OK), 0) << "closing the window did not save the profiles";
}

} // namespace
