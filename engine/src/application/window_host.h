#pragma once
// What the main window needs of the application it drives. The application implements it; tests
// drive the window with a stand-in. Thread: main thread.
#include "platform/window_geometry.h"
#include "platform/window_info.h"

#include <cstdint>
#include <string>

namespace VX {

class WindowHost
{
public:
    virtual ~WindowHost() = default;

    virtual bool isRunning() const = 0;
    virtual void setRunning(bool running) = 0;
    virtual bool isActive() const = 0;
    virtual bool isQuitRequested() const = 0;

    virtual void onActivate() = 0;
    virtual void onDeactivate() = 0;

    // One frame of the loop: the tick, and the frame's drawing (loading screen, movie or game).
    virtual void tick() = 0;
    virtual void renderFrame() = 0;
    // Milliseconds the loop may wait for an event before the next frame: 0 runs it at once; a
    // paced scene gives the time left until its next frame.
    virtual int frameWaitMilliseconds() { return 0; }
    // The loop took an event from the platform (input or the window's own): a paced scene runs
    // at full rate again.
    virtual void noteEvent() {}
    // The window must be redrawn now.
    virtual void paint() = 0;
    // The window's mode or size changed: the render device takes the new client size.
    virtual void resetDevice() = 0;
    // The window is going away: the game shell saves (once, whatever way the program leaves).
    virtual void quitApplication() = 0;
    // Every system command stores the wanted mode as the current profile's full-screen setting.
    virtual void storeFullscreenSetting(bool fullscreen) = 0;

    virtual WindowInfo& getWindowInfo() = 0;
    virtual const std::string& getTitle() const = 0;
    // The colour (0xAARRGGBB, alpha ignored) the window shows from its first appearance until a
    // frame is drawn into it.
    virtual std::uint32_t startColour() const { return 0xFF000000u; }
    // The current platform's render size, full-screen fit type and minimal aspect.
    virtual void getWindowConfig(IntPair& renderSize, std::int32_t& fitType, float& minimalAspect) = 0;
};

} // namespace VX
