// The main window on a private X server shows the application's start colour from the moment it
// appears, before any render device exists to draw a frame: the X server fills it as it maps it.
// Without that the window showed what lay beneath it (a black screen) until the GL driver had
// loaded and the first frame was presented. Before the window, while SDL's video and the GL driver
// load, a stand-in shows the colour where the window opens; it is gone once the window shows.
#include "application/main_window.h"
#include "platform/native_window.h"
#include "platform/sdl_window_handle.h"
#include "platform/stand_in_window.h"

#include "stub_window_host.h"
#include "xvfb_server.h"

#include <gtest/gtest.h>

// After the test framework: X11's macros (None, Bool) would rename its types.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <set>
#include <thread>

namespace VX::test {
namespace {

constexpr int kColourWindowW = 320, kColourWindowH = 240;

// Waits until `window` is viewable (the server maps on its own time; the bound only keeps a
// failure from hanging the run); its attributes then.
XWindowAttributes viewable(Display* x, ::Window window)
{
    XWindowAttributes attributes{};
    const auto start = std::chrono::steady_clock::now();
    while (!(XGetWindowAttributes(x, window, &attributes) && attributes.map_state == IsViewable) &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(30))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    XSync(x, False);
    return attributes;
}

// Checks that every pixel of the viewable `window` is `argb`'s colour.
void expectFilledWith(Display* x, ::Window window, const XWindowAttributes& attributes, std::uint32_t argb)
{
    XImage* image =
        XGetImage(x, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    // A 24-bit TrueColor screen: the pixel is 0xRRGGBB (what lies above it is the alpha of a
    // 32-bit visual).
    const unsigned long wanted = argb & 0x00FFFFFFu;
    int others = 0;
    unsigned long first = wanted;
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x)
            if (const unsigned long pixel = XGetPixel(image, x, y) & 0x00FFFFFFul; pixel != wanted && others++ == 0)
                first = pixel;
    XDestroyImage(image);
    EXPECT_EQ(others, 0) << std::hex << "first other pixel 0x" << first << ", wanted 0x" << wanted;
}

// The root's children that are mapped now.
std::set<::Window> viewableTopLevels(Display* x)
{
    std::set<::Window> shown;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    XSync(x, False);
    if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count))
        return shown;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(x, children[i], &attributes) && attributes.map_state == IsViewable)
            shown.insert(children[i]);
    }
    if (children)
        XFree(children);
    return shown;
}

// The application before its device: it only gives the window its size and colour.
struct ColourHost : StubWindowHost
{
    ColourHost() : StubWindowHost(kColourWindowW, kColourWindowH, "colour") { colour = 0; }
};

class ColourScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (processXvfbServer().display().empty())
            GTEST_SKIP() << "no X server could be started (Xvfb missing or failing): the window's colour is not "
                            "tested here";
        setenv("DISPLAY", processXvfbServer().display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        mX = XOpenDisplay(processXvfbServer().display().c_str());
        ASSERT_NE(mX, nullptr);
        // The video driver stays up for the life of the process: its libraries unloaded, their
        // process-wide allocations would be unreachable to the leak checker.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        gFullscreen = false;
    }
    void TearDown() override
    {
        if (mX)
            XCloseDisplay(mX);
    }

    Display* mX = nullptr;
};

class StartColourWindow : public ColourScreen, public ::testing::WithParamInterface<std::uint32_t>
{
};

TEST_P(StartColourWindow, FillsTheWindowBeforeAnyFrame)
{
    ColourHost host;
    host.colour = GetParam();
    MainWindow window(host, createSdlWindow());
    ASSERT_TRUE(window.createMainWindow());
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(toSdlWindow(host.info.window), &wm)) << SDL_GetError();
    const ::Window xWindow = wm.info.x11.window;
    const XWindowAttributes attributes = viewable(mX, xWindow);
    ASSERT_EQ(attributes.map_state, IsViewable) << "the window never showed";
    expectFilledWith(mX, xWindow, attributes, GetParam());
}

TEST_P(StartColourWindow, TheStandInShowsTheColourWhereTheWindowOpens)
{
    const StandInWindow standIn("colour", {kColourWindowW, kColourWindowH}, GetParam());
    ASSERT_TRUE(standIn.shown());
    const XWindowAttributes attributes = viewable(mX, standIn.id());
    ASSERT_EQ(attributes.map_state, IsViewable) << "the stand-in never showed";
    EXPECT_EQ(attributes.width, kColourWindowW);
    EXPECT_EQ(attributes.height, kColourWindowH);
    // Centred on the screen, as the window asks to open (the server has one monitor).
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(mX, standIn.id(), DefaultRootWindow(mX), 0, 0, &x, &y, &child);
    EXPECT_EQ(x, (DisplayWidth(mX, DefaultScreen(mX)) - kColourWindowW) / 2);
    EXPECT_EQ(y, (DisplayHeight(mX, DefaultScreen(mX)) - kColourWindowH) / 2);
    expectFilledWith(mX, standIn.id(), attributes, GetParam());
}

// The window takes the stand-in's place: once it shows, it is the only new window on the screen.
TEST_F(ColourScreen, TheStandInGoesOnceTheWindowShows)
{
    const std::set<::Window> before = viewableTopLevels(mX);
    ColourHost host;
    host.colour = 0xFF0E3B43u;
    MainWindow window(host, createSdlWindow());
    ASSERT_TRUE(window.createMainWindow());
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(toSdlWindow(host.info.window), &wm)) << SDL_GetError();
    std::set<::Window> added;
    for (::Window each : viewableTopLevels(mX))
        if (!before.count(each))
            added.insert(each);
    EXPECT_EQ(added, std::set<::Window>{wm.info.x11.window}) << added.size() << " windows shown";
}

// The game's deep teal, and a colour with every channel different, so that a swapped pair shows.
INSTANTIATE_TEST_SUITE_P(Colours, StartColourWindow, ::testing::Values(0xFF0E3B43u, 0xFFC08020u));

} // namespace
} // namespace VX::test
