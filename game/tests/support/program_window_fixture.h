#pragma once
// The real program on a private X server, for tests that watch its window: the server, a display
// connection, the program's launch (support/program_launch.h) with a player who plays in a window
// and the caller's environment (minus its display), waits bounded far beyond any start seen on a
// busy machine, the window of a process, and the share of its pixels of a kind.
#include "game/profiles_system/game_properties.h"
#include "support/program_launch.h"
#include "xvfb_server.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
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

class ProgramWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!contentBuilt())
            GTEST_SKIP() << "the content is not built";
        ASSERT_TRUE(mLaunch.ready());
        ASSERT_FALSE(mServer.display().empty()) << "Xvfb did not start";
        XSetErrorHandler(ignoreXError);
        mDisplay = XOpenDisplay(mServer.display().c_str());
        ASSERT_NE(mDisplay, nullptr);
        std::vector<std::string>& env = mLaunch.env;
        // The caller's environment (sanitizer options among it) without its display.
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string key = entry.substr(0, entry.find('='));
            if (key != "DISPLAY" && key != "WAYLAND_DISPLAY" && key != "XAUTHORITY" && key != "SDL_VIDEODRIVER" &&
                key != "XDG_RUNTIME_DIR" && key != "XDG_DATA_HOME" && key != "ASAN_OPTIONS")
                env.push_back(entry);
        }
        // The X11 driver's system libraries (message bus, X and GL) keep blocks past their unloading
        // at the program's end; the program's own leaks are checked by the off-screen entry test.
        const char* asan = std::getenv("ASAN_OPTIONS");
        env.push_back(std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") +
                      "detect_leaks=0");
        env.push_back("DISPLAY=" + mServer.display());
        env.push_back("SDL_VIDEODRIVER=x11");
        env.push_back("ALSOFT_DRIVERS=null");
        env.push_back("VX_MESSAGEBOX=stderr");
        saveWindowedPlayer();
    }
    void TearDown() override
    {
        if (mDisplay)
            XCloseDisplay(mDisplay);
    }

    pid_t start() { return mLaunch.start(); }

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
        setenv("XDG_DATA_HOME", mLaunch.runtime().c_str(), 1);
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

    // The point (x, y) of the 1280 x 960 virtual screen, letterboxed into the window's own size, in
    // the window's coordinates.
    void toWindow(Window window, int x, int y, int& windowX, int& windowY)
    {
        XWindowAttributes a{};
        XGetWindowAttributes(mDisplay, window, &a);
        const double scale = std::min(a.width / 1280.0, a.height / 960.0);
        windowX = int((a.width - 1280 * scale) / 2) + int(x * scale);
        windowY = int((a.height - 960 * scale) / 2) + int(y * scale);
    }
    // As toWindow, in root coordinates.
    void toRoot(Window window, int x, int y, int& rootX, int& rootY)
    {
        int windowX = 0, windowY = 0;
        toWindow(window, x, y, windowX, windowY);
        Window child = 0;
        XTranslateCoordinates(mDisplay, window, DefaultRootWindow(mDisplay), windowX, windowY, &rootX, &rootY, &child);
    }
    // A left click at the virtual point (x, y) of `window`, as clickRoot makes it.
    void click(Window window, int x, int y)
    {
        int rootX = 0, rootY = 0;
        toRoot(window, x, y, rootX, rootY);
        clickRoot(rootX, rootY);
    }
    // The server's pointer moves to the virtual point (x, y) of `window` and rests there.
    void pointAt(Window window, int x, int y)
    {
        int rootX = 0, rootY = 0;
        toRoot(window, x, y, rootX, rootY);
        XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), rootX, rootY, CurrentTime);
        XSync(mDisplay, False);
    }
    // The key of X key symbol `symbol` goes down and up on the server's keyboard.
    void pressKey(KeySym symbol)
    {
        const KeyCode code = XKeysymToKeycode(mDisplay, symbol);
        XTestFakeKeyEvent(mDisplay, code, True, CurrentTime);
        XSync(mDisplay, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        XTestFakeKeyEvent(mDisplay, code, False, CurrentTime);
        XSync(mDisplay, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    // A left click at root point (x, y) as a player's: the server's own pointer moves there, then
    // its button goes down and up, each step given time to reach a program on a busy machine.
    void clickRoot(int x, int y)
    {
        XTestFakeMotionEvent(mDisplay, DefaultScreen(mDisplay), x, y, CurrentTime);
        XSync(mDisplay, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        XTestFakeButtonEvent(mDisplay, Button1, True, CurrentTime);
        XSync(mDisplay, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        XTestFakeButtonEvent(mDisplay, Button1, False, CurrentTime);
        XSync(mDisplay, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
    }
    // Asks the window to close, as a window manager does.
    void closeWindow(Window window)
    {
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = window;
        close.xclient.message_type = XInternAtom(mDisplay, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = long(XInternAtom(mDisplay, "WM_DELETE_WINDOW", False));
        close.xclient.data.l[1] = CurrentTime;
        XSendEvent(mDisplay, window, False, NoEventMask, &close);
        XFlush(mDisplay);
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
    // Ended before the server: its processes go first.
    ProgramLaunch mLaunch;
};

} // namespace program_test
