#include "platform/native_window.h"
#include "platform/sdl_window_handle.h"

#include "platform/device/device.h"
#include "platform/stand_in_window.h"
#include "platform/x11_colour.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <X11/Xlib.h>


namespace VX {

namespace {

class SdlWindow final : public NativeWindow
{
public:
    ~SdlWindow() override
    {
        if (mWindow)
            SDL_DestroyWindow(mWindow);
        if (mVideoUp)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    IntPair desktopSize() override
    {
        SDL_DisplayMode mode{};
        if (!video() || SDL_GetDesktopDisplayMode(displayIndex(), &mode) != 0)
            return {};
        return {mode.w, mode.h};
    }

    WorkArea workArea() override
    {
        SDL_Rect r{};
        if (!video() || SDL_GetDisplayUsableBounds(displayIndex(), &r) != 0) {
            const IntPair d = desktopSize();
            return {0, 0, d.x, d.y};
        }
        return {r.x, r.y, r.w, r.h};
    }

    void frameAndCaption(std::int32_t& frame, std::int32_t& caption) override
    {
        frame = caption = 0;
        int top = 0, left = 0, bottom = 0, right = 0;
        if (mWindow && SDL_GetWindowBordersSize(mWindow, &top, &left, &bottom, &right) == 0) {
            frame = left;
            caption = top > left ? top - left : 0;
        }
    }

    void showStandIn(const std::string& title, IntPair size, std::uint32_t colour) override
    {
        if (!mWindow && !mStandIn && videoRunsOnX11())
            mStandIn = std::make_unique<StandInWindow>(title, size, colour);
    }

    bool create(const std::string& title, IntPair position, IntPair size, std::uint32_t colour) override
    {
        if (!video()) {
            mStandIn.reset();
            return false;
        }
        // The render device draws into this window: its context attributes come first.
        gfx::prepareWindowAttributes();
        // Not resizable: the window has no sizing border and no maximise box. Hidden until it has
        // its colour, so that it never shows what lay beneath it.
        mWindow = SDL_CreateWindow(title.c_str(), position.x, position.y, size.x, size.y,
                                   gfx::windowFlags() | SDL_WINDOW_HIDDEN);
        if (!mWindow) {
            mStandIn.reset();
            return false;
        }
        SDL_SetWindowMinimumSize(mWindow, kMinimumWindowSize.x, kMinimumWindowSize.y);
        setBackground(colour);
        // On X11 this returns once the window is mapped: the stand-in goes without a gap.
        SDL_ShowWindow(mWindow);
        mStandIn.reset();
        return true;
    }

    bool exists() const override { return mWindow != nullptr; }

    void setTitle(const std::string& title) override
    {
        if (mWindow)
            SDL_SetWindowTitle(mWindow, title.c_str());
    }

    void setWindowed(IntPair position, IntPair size) override
    {
        if (!mWindow)
            return;
        SDL_SetWindowFullscreen(mWindow, 0);
        // Only what differs: on X11 each call waits up to 0.1 s for the change to show, and a
        // change that was not needed never shows (a new window already stands where it belongs).
        IntPair now;
        SDL_GetWindowSize(mWindow, &now.x, &now.y);
        if (now != size)
            SDL_SetWindowSize(mWindow, size.x, size.y);
        SDL_GetWindowPosition(mWindow, &now.x, &now.y);
        if (now != position)
            SDL_SetWindowPosition(mWindow, position.x, position.y);
        SDL_ShowWindow(mWindow);
    }

    void setFullscreen(IntPair) override
    {
        if (!mWindow)
            return;
        // The desktop-size full screen keeps the desktop's mode: the client size is the desktop.
        SDL_SetWindowFullscreen(mWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
        SDL_ShowWindow(mWindow);
    }

    IntPair position() override
    {
        IntPair p;
        if (mWindow)
            SDL_GetWindowPosition(mWindow, &p.x, &p.y);
        return p;
    }

    IntPair clientSize() override
    {
        IntPair s;
        if (!mWindow)
            return s;
        SDL_GetWindowSize(mWindow, &s.x, &s.y);
        // SDL reports a full-screen window at the desktop size as soon as it asked for it; without a
        // window manager nobody grants that and the X window keeps its size. Ask the server.
        SDL_SysWMinfo wm;
        SDL_VERSION(&wm.version);
        if (SDL_GetWindowWMInfo(mWindow, &wm) && wm.subsystem == SDL_SYSWM_X11) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(wm.info.x11.display, wm.info.x11.window, &attributes) && attributes.width > 0 &&
                attributes.height > 0)
                s = {attributes.width, attributes.height};
        }
        return s;
    }

    void setMinimumSize(IntPair size) override
    {
        if (mWindow)
            SDL_SetWindowMinimumSize(mWindow, size.x, size.y);
    }

    void setMaximumSize(IntPair size) override
    {
        if (mWindow && size.x > 0 && size.y > 0)
            SDL_SetWindowMaximumSize(mWindow, size.x, size.y);
    }

    void restore() override
    {
        if (mWindow)
            SDL_RestoreWindow(mWindow);
    }
    void minimize() override
    {
        if (mWindow)
            SDL_MinimizeWindow(mWindow);
    }
    void raise() override
    {
        if (mWindow)
            SDL_RaiseWindow(mWindow);
    }
    bool isMinimized() override
    {
        return mWindow && (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MINIMIZED) != 0;
    }

    void setScreenSaverAllowed(bool allowed) override
    {
        if (!video())
            return;
        if (allowed)
            SDL_EnableScreenSaver();
        else
            SDL_DisableScreenSaver();
    }

    void setSystemCursorVisible(bool visible) override
    {
        if (video())
            SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    }

    PlatformWindow* handle() override { return toPlatformWindow(mWindow); }

private:
    bool video()
    {
        if (!mVideoUp && !mVideoFailed) {
            mVideoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
            mVideoFailed = !mVideoUp;
        }
        return mVideoUp;
    }

    // The X server fills a window with its background as it maps it, and again wherever it is
    // uncovered or grows, without the program: the colour is there before the render device has
    // drawn a frame (it loads and starts the GL driver first). SDL's windows have no background,
    // so they show what lay beneath them until then. Other video drivers keep that.
    void setBackground(std::uint32_t argb)
    {
        SDL_SysWMinfo wm;
        SDL_VERSION(&wm.version);
        if (!SDL_GetWindowWMInfo(mWindow, &wm) || wm.subsystem != SDL_SYSWM_X11)
            return;
        Display* display = wm.info.x11.display;
        XWindowAttributes attributes{};
        unsigned long pixel = 0;
        if (XGetWindowAttributes(display, wm.info.x11.window, &attributes) &&
            x11BackgroundPixel(display, attributes, argb, pixel))
            XSetWindowBackground(display, wm.info.x11.window, pixel);
    }

    int displayIndex()
    {
        const int i = mWindow ? SDL_GetWindowDisplayIndex(mWindow) : 0;
        return i < 0 ? 0 : i;
    }

    SDL_Window* mWindow = nullptr;
    std::unique_ptr<StandInWindow> mStandIn;
    bool mVideoUp = false;
    bool mVideoFailed = false;
};

} // namespace

std::unique_ptr<NativeWindow> createSdlWindow()
{
    return std::make_unique<SdlWindow>();
}

} // namespace VX
