// The pointer during a held button in a real X11 window on a private X server: the server's own
// pointer presses in the window (XTest) and moves while the button stays down. The engine's mouse
// must report each moved position during the hold, and a bar dragged by it must follow. SDL's screen
// position of the pointer is refreshed only by raw motion, which a held button's grab or a warp
// keeps from it: read from there, the position stood at the press point and every drag was dead.
// A test program of its own, so that no off-screen test shares its video driver.
#include "application/main_window.h"
#include "input/input_manager.h"
#include "platform/native_window.h"
#include "platform/sdl_window_handle.h"
#include "ui/ui_progress_bar.h"
#include "ui/ui_sprite.h"

#include "../ui/ui_fixture.h"
#include "stub_window_host.h"
#include "xvfb_server.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace VX::test {
namespace {

// The virtual screen of the UI fixture, so that window pixels are virtual units.
constexpr int kWindowW = 1024, kWindowH = 768;

// The application as the program's window code drives it: each run of the message loop hands the
// window's events over and ends after one tick.
struct OneFrameHost : StubWindowHost
{
    OneFrameHost() : StubWindowHost(kWindowW, kWindowH, "drag") { running = true; }
    bool isQuitRequested() const override { return ticked; }
    void tick() override
    {
        onTick();
        ticked = true;
    }

    std::function<void()> onTick;
    bool ticked = false;
};

class PointerDragWindow : public UIInputFixture
{
protected:
    void SetUp() override
    {
        UIInputFixture::SetUp();
        if (processXvfbServer().display().empty())
            GTEST_SKIP() << "no X server could be started (Xvfb missing or failing): the real window's pointer "
                            "is not tested here";
        setenv("DISPLAY", processXvfbServer().display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        mX = XOpenDisplay(processXvfbServer().display().c_str());
        ASSERT_NE(mX, nullptr);
        int event = 0, error = 0, major = 0, minor = 0;
        ASSERT_TRUE(XTestQueryExtension(mX, &event, &error, &major, &minor)) << "the server has no XTest";
        // The video driver stays up for the life of the process, whatever the window code does: its
        // libraries unloaded, their process-wide allocations would be unreachable to the leak checker.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
        gFullscreen = false;
        mWindow = std::make_unique<MainWindow>(mHost, createSdlWindow());
        ASSERT_TRUE(mWindow->createMainWindow());
        SDL_SysWMinfo wm;
        SDL_VERSION(&wm.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(toSdlWindow(mHost.info.window), &wm)) << SDL_GetError();
        mXWindow = wm.info.x11.window;
        mInput = std::make_unique<InputManager>(&mHost.info);
        mInput->createDevices();
        mHost.onTick = [this] {
            mInput->getMouse()->update();
            mUI->update();
        };
        // Mapped and viewable, then given the keyboard focus as a window manager gives it to a new
        // window (without one, the focus would follow the pointer in and out).
        ASSERT_TRUE(waitFor([&] {
            XWindowAttributes attributes{};
            return XGetWindowAttributes(mX, mXWindow, &attributes) && attributes.map_state == IsViewable;
        })) << "the window never showed";
        XSetInputFocus(mX, mXWindow, RevertToParent, CurrentTime);
        XSync(mX, False);
        ASSERT_TRUE(waitFor([&] { return SDL_GetKeyboardFocus() == toSdlWindow(mHost.info.window); }))
            << "the window never had the focus";
        mFocused = std::chrono::steady_clock::now();
    }
    void TearDown() override
    {
        mInput.reset();
        mWindow.reset();
        if (mX)
            XCloseDisplay(mX);
        UIInputFixture::TearDown();
    }

    // One frame as the program runs it: the window's events, then the mouse and the UI.
    void frame()
    {
        mHost.ticked = false;
        mWindow->runMessageLoop();
    }

    // Runs frames until `done`. The X server and this process share a loaded machine, so the bound
    // is generous; it only keeps a failure from hanging the run. False when it ran out.
    bool waitFor(const std::function<bool()>& done)
    {
        const auto start = std::chrono::steady_clock::now();
        for (;;) {
            frame();
            if (done())
                return true;
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(60))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // How the server's pointer is moved: as a hand moves it (XTest: the server's input path, which
    // tells clients of the raw motion too), or warped (as desktop tools move it: no raw motion).
    enum class Move { Hand, Warp };

    // The server's pointer to a point of the window's client area.
    void moveTo(Move how, int x, int y)
    {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(mX, mXWindow, DefaultRootWindow(mX), x, y, &rootX, &rootY, &child);
        if (how == Move::Hand)
            XTestFakeMotionEvent(mX, DefaultScreen(mX), rootX, rootY, CurrentTime);
        else
            XWarpPointer(mX, None, DefaultRootWindow(mX), 0, 0, 0, 0, rootX, rootY);
        XSync(mX, False);
    }
    void leftButton(bool down)
    {
        XTestFakeButtonEvent(mX, Button1, down ? True : False, CurrentTime);
        XSync(mX, False);
    }

    // Waits until the engine's mouse stands at (x, y) with the left button as given.
    ::testing::AssertionResult mouseReaches(int x, int y, bool left)
    {
        MouseDevice& mouse = *mInput->getMouse();
        if (waitFor([&] { return mouse.getX() == x && mouse.getY() == y && mouse.isLeftDown() == left; }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the mouse stays at (" << mouse.getX() << ", " << mouse.getY()
                                             << "), left " << mouse.isLeftDown() << "; expected (" << x << ", "
                                             << y << "), left " << left;
    }

    // A horizontal bar on a shown root: a 400 x 20 track at (300, 200) and a 20 x 20 thumb.
    UIProgressBar* bar()
    {
        auto* root = window("root", {0, 0, kWindowW, kWindowH}, nullptr, false);
        auto* made = new UIProgressBar("bar", root);
        root->addChild(made, 0);
        made->mPosition = Vector2<float>(300, 200);
        made->mBarName = "track";
        made->mThumbName = "thumb";
        for (const char* name : {"track", "thumb"}) {
            auto* sprite = new UISprite(name, made, nullptr);
            sprite->mSize = Vector2<float>(std::string(name) == "track" ? 400.0f : 20.0f, 20.0f);
            made->addChild(sprite, 9);
        }
        made->update(0.0f);  // finds the sprites
        made->update(0.0f);  // measures the track
        return made;
    }

    Display* mX = nullptr;
    OneFrameHost mHost;
    std::unique_ptr<MainWindow> mWindow;
    Window mXWindow = 0;
    std::unique_ptr<InputManager> mInput;
    std::chrono::steady_clock::time_point mFocused;
};

TEST_F(PointerDragWindow, MovesDuringAHeldButtonReachTheMouseAndDragABar)
{
    UIProgressBar* dragged = bar();
    ASSERT_EQ(dragged->mTrackLength, 400.0f);

    // Along the track, off it below, to its right end, and out of the window to its left (the bar
    // clamps there). Out of the window only the screen position tells, and a warp leaves that
    // behind unless SDL has captured the pointer, which it does not always do; a hand's moves are
    // seen there.
    const struct {
        int x, y;
        float value;
        bool outside;
    } moves[] = {{400, 210, 0.25f, false}, {500, 300, 0.5f, false}, {700, 210, 1.0f, false}, {-40, 150, 0.0f, true}};

    for (const Move how : {Move::Hand, Move::Warp}) {
        SCOPED_TRACE(how == Move::Hand ? "moved by hand" : "warped");
        dragged->setValueImmediately(0.0f);
        // Moved by hand to the press and from the release, so that only the held moves differ.
        moveTo(Move::Hand, 310, 210);  // the track's left end
        ASSERT_TRUE(mouseReaches(310, 210, false)) << "the pointer over the window";
        leftButton(true);
        ASSERT_TRUE(mouseReaches(310, 210, true)) << "the press";
        ASSERT_TRUE(waitFor([&] { return dragged->mDragging; })) << "the press takes the bar";

        for (const auto& m : moves) {
            if (m.outside && how == Move::Warp)
                continue;
            moveTo(how, m.x, m.y);
            ASSERT_TRUE(mouseReaches(m.x, m.y, true)) << "moved while held to (" << m.x << ", " << m.y << ")";
            ASSERT_TRUE(waitFor([&] { return dragged->mValue == m.value; }))
                << "the bar follows to " << m.value << ", stands at " << dragged->mValue;
            EXPECT_TRUE(dragged->mDragging);
        }

        moveTo(how, 600, 210);
        ASSERT_TRUE(mouseReaches(600, 210, true));
        leftButton(false);
        ASSERT_TRUE(mouseReaches(600, 210, false)) << "the release";
        ASSERT_TRUE(waitFor([&] { return !dragged->mDragging; })) << "the release lets the bar go";
        EXPECT_FLOAT_EQ(dragged->mValue, 0.75f);
        EXPECT_EQ(mUI->getCapturedWidget(), nullptr);

        // A free move after the drag leaves the bar alone.
        moveTo(Move::Hand, 320, 210);
        ASSERT_TRUE(mouseReaches(320, 210, false));
        EXPECT_FLOAT_EQ(dragged->mValue, 0.75f);
    }
}

// A press and its release between two frames (a tap, a quick click on a slow frame) is still a click.
TEST_F(PointerDragWindow, AClickBetweenTwoFramesTakesTheBar)
{
    UIProgressBar* clicked = bar();
    moveTo(Move::Hand, 500, 210);
    ASSERT_TRUE(mouseReaches(500, 210, false));
    // SDL drops a click that comes within 10 ms of the window's focus, as the click that focused it.
    waitFor([&] { return std::chrono::steady_clock::now() - mFocused > std::chrono::milliseconds(100); });
    leftButton(true);
    leftButton(false);
    ASSERT_TRUE(waitFor([&] { return clicked->mValue == 0.5f; }))
        << "the click sets the bar, which stands at " << clicked->mValue;
    ASSERT_TRUE(waitFor([&] { return !clicked->mDragging; })) << "and lets it go";
    EXPECT_EQ(mUI->getCapturedWidget(), nullptr);
}

} // namespace
} // namespace VX::test
