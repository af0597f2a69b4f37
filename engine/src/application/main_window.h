#pragma once
// The main window: creation, the windowed and full-screen modes, the window procedure with the
// activation protocol, and the message loop that drives the application's frames.
//
// Activation: a mask that starts at 0xE holds one bit each for Activate (2), ActivateApp (4) and
// NcActivate (8). The application becomes active only when all three report activity; Activate or
// ActivateApp reporting inactivity deactivates it at once (and minimises the window when full
// screen is wanted); NcActivate never deactivates.
//
// Thread: main thread only. The procedure may re-enter itself (resetWindow sends messages).
#include "application/window_host.h"
#include "platform/native_window.h"
#include "platform/window_message.h"

#include <cstdint>
#include <memory>

// The wanted display mode; the game shell sets it from the profile, Alt+Enter toggles it, and the
// message loop applies a change at its next pass.
extern bool gFullscreen;

namespace VX {

class SingleInstance;
struct TranslatedEvent;

class MainWindow
{
public:
    MainWindow(WindowHost& host, std::unique_ptr<NativeWindow> window);
    ~MainWindow();

    // Creates the window centred on the screen with the render size as its client size and
    // applies the wanted mode (no device reset: the application is not running yet). False when
    // no window can be opened (no display).
    bool createMainWindow();

    // Runs until the application asks to quit or the window is closed; returns 0.
    int runMessageLoop();
    // Applies the wanted mode (gFullscreen) if the window is not in it yet; true when it changed.
    // The device follows only while the application runs.
    bool applyWantedMode();
    // The host's title on the caption: a window made before the texts were read has none.
    void showTitle();

    // Applies the wanted mode; with `resetDevice` the render device follows (only while running);
    // with `centre` the window is centred, else it keeps its top-left corner.
    void resetWindow(bool resetDevice, bool centre);
    // Position, client size and window size for the wanted mode; records the largest window size.
    WindowGeometry computeWindowSize();
    void checkDesktopResolution();
    // Windowed, a frame or caption the window manager reports other than the one the window was
    // fitted with (it reports none for a full-screen window, nor before it has framed a new one)
    // fits and centres the window again (the device follows a changed client size).
    void checkWindowFrame();
    void onWindowSizeChanged(std::int32_t width, std::int32_t height);
    // The window info and the render device follow the size the window really has: a full screen
    // asked for but not granted leaves a window of the old size, and a window manager grants one
    // only later. Checked before every frame.
    void followClientSize();
    // One message; the result as the window procedure returns it.
    std::intptr_t mainWindowProc(const WindowMessage& message);
    // Runs one platform event's messages through the procedure.
    void dispatchEvent(const TranslatedEvent& event);

    // Wake-up requests of later starts are polled once per loop pass.
    void setSingleInstance(SingleInstance* instance) { mSingleInstance = instance; }

    std::int32_t getActivationMask() const { return mActivationMask; }
    bool isQuitPosted() const { return mQuitPosted; }
    bool isAppliedWindowed() const { return mAppliedWindowed; }
    IntPair getMaxTrackingSize() const { return mMaxTrackingSize; }
    NativeWindow& getNativeWindow() { return *mWindow; }

private:
    std::intptr_t defaultProc(const WindowMessage& message);
    void bringForward();

    WindowHost& mHost;
    std::unique_ptr<NativeWindow> mWindow;
    SingleInstance* mSingleInstance = nullptr;
    std::int32_t mActivationMask = 0xE;
    bool mAppliedWindowed = true;
    bool mQuitPosted = false;
    IntPair mDesktopSize;
    IntPair mMaxTrackingSize;
    // The frame width and caption height last reported for the window in a window; the windowed
    // size is fitted with them while the window manager reports none.
    std::int32_t mFrame = 0;
    std::int32_t mCaption = 0;
};

} // namespace VX
