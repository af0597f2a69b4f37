/*
 * Feeds translated platform events through a window procedure and runs the application's frames
 * between them. runMessageLoop hands each event to dispatchEvent, which fills the input state and
 * then passes the messages to mainWindowProc. Changes of mode, desktop size or frame meet in
 * resetWindow, which writes the client size into the host's window info before the device is reset
 * and sends messages of its own back into mainWindowProc. Because of that re-entry, mDesktopSize
 * is updated before a reset starts. createMainWindow has to succeed before the loop runs.
 */
#include "application/main_window.h"

#include "core/log_system.h"
#include "core/timer_manager.h"
#include "platform/event_translator.h"
#include "platform/keyboard_table.h"
#include "platform/mouse_state.h"
#include "platform/single_instance.h"
#include "platform/system_services.h"


bool gFullscreen = false;

namespace VX {

namespace {
constexpr std::int32_t kActivateBit = 2;
constexpr std::int32_t kActivateAppBit = 4;
constexpr std::int32_t kNcActivateBit = 8;
// The three bits together: 2 + 4 + 8 = 14.
constexpr std::int32_t kAllActive = 0xE;
} // namespace

MainWindow::MainWindow(WindowHost& host, std::unique_ptr<NativeWindow> window)
    : mHost(host), mWindow(std::move(window))
{
}

MainWindow::~MainWindow()
{
    // The info is cleared only while it still names this window; a handle another window has put
    // there stays.
    if (mHost.getWindowInfo().window == mWindow->handle())
        mHost.getWindowInfo().window = nullptr;
}

bool MainWindow::createMainWindow()
{
    WindowInfo& info = mHost.getWindowInfo();
    IntPair render;
    std::int32_t fitType = 0;
    float minimalAspect = 1.33f;
    mHost.getWindowConfig(render, fitType, minimalAspect);
    info.width = render.x;
    info.height = render.y;
    // The colour shows before the screen facts below start the video system.
    mWindow->showStandIn(mHost.getTitle(), render, mHost.startColour());

    // SDL sizes windows by their client area, so the outer size is the render size.
    const IntPair screen = mWindow->desktopSize();
    // A 1024 x 768 render size on a 1920 x 1080 desktop gives (448, 156); a render size larger
    // than the desktop gives negative coordinates.
    const IntPair pos{(screen.x - render.x) / 2, (screen.y - render.y) / 2};
    {
        // The GL driver starts with the window and sizes its rasteriser by the processors this
        // thread may use: not by the frame clock's pin.
        const UnpinnedScope unpinned;
        if (!mWindow->create(mHost.getTitle(), pos, render, mHost.startColour()))
            return false;
    }
    info.window = mWindow->handle();
    mWindow->setMinimumSize(kMinimumWindowSize);

    // Known before the reset's activation checks it: unknown, it read as a changed resolution and
    // the window was set up a second time.
    mDesktopSize = mWindow->desktopSize();
    resetWindow(true, true);
    return true;
}

bool MainWindow::applyWantedMode()
{
    // The two flags have opposite senses, so unequal values mean the window is already in the
    // wanted mode: windowed (true) with full screen not wanted (false) changes nothing.
    if (mAppliedWindowed != gFullscreen)
        return false;
    resetWindow(true, true);
    mAppliedWindowed = !gFullscreen;
    return true;
}

void MainWindow::showTitle()
{
    mWindow->setTitle(mHost.getTitle());
}

// Gathers the display facts and leaves the arithmetic to computeWindowGeometry. The call also has
// effects: it updates mFrame and mCaption, which checkWindowFrame compares against, and
// mMaxTrackingSize.
WindowGeometry MainWindow::computeWindowSize()
{
    WindowGeometryInput in;
    in.fullscreen = gFullscreen;
    in.desktopSize = mWindow->desktopSize();
    mHost.getWindowConfig(in.renderSize, in.fitType, in.minimalAspect);
    std::int32_t frame = 0, caption = 0;
    mWindow->frameAndCaption(frame, caption);
    if (!gFullscreen && (frame != 0 || caption != 0)) {
        mFrame = frame;
        mCaption = caption;
    }
    in.frame = mFrame;
    in.caption = mCaption;
    in.workArea = mWindow->workArea();
    const WindowGeometry g = computeWindowGeometry(in);
    mMaxTrackingSize = g.windowSize;
    return g;
}

void MainWindow::resetWindow(bool resetDevice, bool centre)
{
    // A minimised window is restored before it is sized. Going through SysCommand also makes the
    // host store the full-screen setting on each reset.
    mainWindowProc({WindowMessageType::SysCommand, SysCommandRestore, 0});
    WindowInfo& info = mHost.getWindowInfo();
    if (!gFullscreen) {
        logMessage("resetWindow, window");
        const WindowGeometry g = computeWindowSize();
        info.width = g.clientSize.x;
        info.height = g.clientSize.y;
        logMessage("Render target size: (%i, %i)", info.width, info.height);
        logMessage("set window size %i %i ", g.windowSize.x, g.windowSize.y);
        const IntPair pos = centre ? g.clientPosition : mWindow->position();
        // The new limit is set first, so the new size is not requested under the previous fit's
        // limit.
        mWindow->setMaximumSize(g.windowSize);
        mWindow->setWindowed(pos, g.windowSize);
    } else {
        logMessage("resetWindow, fullscreen");
        const WindowGeometry g = computeWindowSize();
        info.width = g.clientSize.x;
        info.height = g.clientSize.y;
        logMessage("set window size %i %i ", info.width, info.height);
        mWindow->setMaximumSize(g.windowSize);
        mWindow->setFullscreen(g.clientSize);
    }
    // The window info already holds the new client size here, ready for the device to take.
    if (resetDevice && mHost.isRunning())
        mHost.resetDevice();
    // The display stays on only in full screen; in a window the screen saver may run.
    mWindow->setScreenSaverAllowed(!gFullscreen);
    // Sets the ActivateApp bit and may activate the host, if the other two bits are set. It also
    // re-enters checkDesktopResolution, so a mode switch that altered the desktop size causes one
    // more reset.
    mainWindowProc({WindowMessageType::ActivateApp, 1, 0});
}

void MainWindow::checkDesktopResolution()
{
    const IntPair now = mWindow->desktopSize();
    if (now == mDesktopSize)
        return;
    logMessage("resolution changed!!!! ");
    // Stored before the reset, whose closing ActivateApp comes back to this method; with the old
    // value still in place, the two would call each other without end.
    mDesktopSize = now;
    resetWindow(true, true);
}

void MainWindow::checkWindowFrame()
{
    if (gFullscreen || !mWindow->exists())
        return;
    std::int32_t frame = 0, caption = 0;
    mWindow->frameAndCaption(frame, caption);
    // Zero for both means nothing has been reported yet, not a frameless fit. After a refit
    // computeWindowSize has stored the new pair, so the next check finds it equal and stops.
    if ((frame == 0 && caption == 0) || (frame == mFrame && caption == mCaption))
        return;
    logMessage("window frame %i, caption %i", frame, caption);
    // The device follows only when the client size changes with the new fit.
    const WindowInfo& info = mHost.getWindowInfo();
    // Copied by value, because resetWindow overwrites the info that the reference points to.
    const IntPair before{info.width, info.height};
    resetWindow(false, true);
    if (IntPair{info.width, info.height} != before && mHost.isRunning())
        mHost.resetDevice();
}

void MainWindow::onWindowSizeChanged(std::int32_t width, std::int32_t height)
{
    // A size with a zero side is dropped, so the info keeps the last usable one.
    if (width == 0 || height == 0)
        return;
    logMessage("windowSizeChanged %i; %i", width, height);
    WindowInfo& info = mHost.getWindowInfo();
    info.width = width;
    info.height = height;
}

void MainWindow::followClientSize()
{
    if (!mWindow->exists())
        return;
    const IntPair real = mWindow->clientSize();
    WindowInfo& info = mHost.getWindowInfo();
    // Once the info has taken the real size, the next frame finds the two equal, so one change
    // resets the device once.
    if (real.x <= 0 || real.y <= 0 || real == IntPair{info.width, info.height})
        return;
    logMessage("client size %i %i", real.x, real.y);
    info.width = real.x;
    info.height = real.y;
    if (mHost.isRunning())
        mHost.resetDevice();
}

std::intptr_t MainWindow::defaultProc(const WindowMessage& m)
{
    // Only minimise and restore have an effect here; other messages just yield 0.
    if (m.type == WindowMessageType::SysCommand) {
        if (m.wParam == SysCommandMinimize)
            mWindow->minimize();
        else if (m.wParam == SysCommandRestore && mWindow->isMinimized())
            mWindow->restore();
    }
    return 0;
}

std::intptr_t MainWindow::mainWindowProc(const WindowMessage& m)
{
    switch (m.type) {
    case WindowMessageType::Destroy:
        // The one save-on-exit of the game shell; guarded there against a second run.
        mHost.quitApplication();
        // Ends runMessageLoop once the current event's messages have all been run.
        mQuitPosted = true;
        return defaultProc(m);

    case WindowMessageType::Size:
        onWindowSizeChanged(lowWord(m.lParam), highWord(m.lParam));
        // Maximising refits the window at its present corner, and the fitted client size replaces
        // the one just recorded.
        if (m.wParam == SizeMaximized && mHost.isRunning())
            resetWindow(false, false);
        checkWindowFrame();
        return 0;

    case WindowMessageType::Activate: {
        // Read before the host is called, so a change of mode made in onDeactivate does not affect
        // the minimising below.
        const bool fullscreenWanted = gFullscreen;
        // Only the low 16 bits tell the state: 0x10000 counts as inactive.
        const bool active = (m.wParam & 0xFFFF) != 0;
        if (active)
            mActivationMask |= kActivateBit;
        else
            mActivationMask &= ~kActivateBit;
        if (active) {
            checkDesktopResolution();
            checkWindowFrame();
        }
        if (!active && mHost.isActive()) {
            mHost.onDeactivate();
            if (fullscreenWanted)
                mainWindowProc({WindowMessageType::SysCommand, SysCommandMinimize, 0});
        }
        // From 0xE, losing Activate leaves 0xC and regaining it restores 0xE, which activates. The
        // isActive test avoids a second call when the reset inside checkDesktopResolution has
        // already activated the host.
        if (active && !mHost.isActive() && mActivationMask == kAllActive)
            mHost.onActivate();
        return 0;
    }

    case WindowMessageType::ActivateApp: {
        const bool fullscreenWanted = gFullscreen;
        const std::uintptr_t active = m.wParam & 0xFFFF;
        if (active)
            mActivationMask |= kActivateAppBit;
        else
            mActivationMask &= ~(kActivateAppBit | kActivateBit);
        // Exactly 1 is required here and for the activation below; another non-zero value merely
        // sets the bit.
        if (active == 1)
            checkDesktopResolution();
        if (!active && mHost.isActive()) {
            logMessage("wParam = FALSE");
            mHost.onDeactivate();
            if (fullscreenWanted)
                mainWindowProc({WindowMessageType::SysCommand, SysCommandMinimize, 0});
        }
        if (active == 1 && !mHost.isActive() && mActivationMask == kAllActive)
            mHost.onActivate();
        return 0;
    }

    case WindowMessageType::NcActivate:
        if (m.wParam & 0xFFFF)
            mActivationMask |= kNcActivateBit;
        else
            mActivationMask &= ~kNcActivateBit;
        // The host's state is not asked here, so onActivate can reach a host that is already
        // active.
        if (mActivationMask == kAllActive)
            mHost.onActivate();
        return defaultProc(m);

    case WindowMessageType::Paint:
        checkWindowFrame();
        mHost.paint();
        return defaultProc(m);

    case WindowMessageType::SetCursor:
        if (mHost.isActive() && mHost.getWindowInfo().customCursor) {
            // The system cursor is hidden only over the client area, where the custom one is in
            // use; over the frame and caption it stays visible.
            mWindow->setSystemCursorVisible(m.lParam != HitClient);
            return 0;
        }
        mWindow->setSystemCursorVisible(true);
        return 0;

    case WindowMessageType::SysCommand:
        // Swallowed before the default handling, and nothing is stored.
        if (m.wParam == SysCommandScreenSave && gFullscreen)
            return 0;
        if (m.lParam == kAltEnterParam)
            gFullscreen = !gFullscreen;
        // Stored after the toggle, so the profile gets the new mode. The window itself changes in
        // the loop's next applyWantedMode.
        mHost.storeFullscreenSetting(gFullscreen);
        return defaultProc(m);

    case WindowMessageType::PowerBroadcast:
    case WindowMessageType::Quit:
        return defaultProc(m);
    }
    return 0;
}

// Input is recorded before the messages run, so whatever they trigger already finds this event's
// wheel, buttons, keys and text.
void MainWindow::dispatchEvent(const TranslatedEvent& t)
{
    if (t.wheel)
        addMouseWheel(t.wheel);
    if (t.pressedButtons)
        addMouseButtonPresses(t.pressedButtons);
    if (t.pressedKey)
        addKeyPress(t.pressedKey);
    if (!t.text.empty())
        addTypedText(t.text);
    for (const WindowMessage& m : t.messages)
        mainWindowProc(m);
}

void MainWindow::bringForward()
{
    // Restores the window directly instead of through SysCommand, so no setting is stored.
    if (mWindow->isMinimized())
        mWindow->restore();
    mWindow->raise();
}

int MainWindow::runMessageLoop()
{
    for (;;) {
        if (mHost.isQuitRequested()) {
            mHost.setRunning(false);
            return 0;
        }
        // Comes before polling, so a toggle made by the last event is in effect before another
        // frame is drawn.
        applyWantedMode();
        if (mSingleInstance && mSingleInstance->pollWakeRequest())
            bringForward();

        // A quit signal takes the same path as closing the window, so the host's quitApplication
        // runs for it too.
        if (quitSignalReceived() && !mQuitPosted) {
            mainWindowProc({WindowMessageType::Destroy, 0, 0});
            break;
        }
        TranslatedEvent event;
        // The size the window has, as followed once per frame (asking the server costs a round trip).
        const WindowInfo& info = mHost.getWindowInfo();
        // One event is taken per pass, and a frame runs only on a pass that finds none, so waiting
        // input is handled first.
        if (pollPlatformEvent(event, info.width, info.height)) {
            mHost.noteEvent();
            dispatchEvent(event);
            if (mQuitPosted)
                break;
        } else if (const int wait = mHost.frameWaitMilliseconds(); wait > 0) {
            // A paced scene: input wakes the loop at once, else its next frame is due.
            waitPlatformEvent(wait);
        } else {
            followClientSize();
            mHost.tick();
            // Asked after the tick, which may have changed either state. An inactive application
            // still ticks but draws nothing.
            if (mHost.isRunning() && mHost.isActive())
                mHost.renderFrame();
        }
        // Holds an inactive application to about ten passes a second, event passes included.
        if (!mHost.isActive())
            sleepMilliseconds(100);
    }
    mHost.setRunning(false);
    return 0;
}

} // namespace VX
