#pragma once
// The keyboard and the mouse for the current frame and the previous one. Created by the engine
// start-up without devices; the devices exist from createDevices (once the window exists) until the
// manager is deleted. The application's tick refreshes them once per frame while it runs and is
// active. It needs only core and the platform, so the UI and everything above it read it.
// Thread: main thread only.
#include "input/keyboard_device.h"
#include "input/mouse_device.h"
#include "core/singleton.h"

namespace VX {

struct WindowInfo;

class InputManager : public Singleton<InputManager>
{
public:
    // `window` is the main window's record (not owned; may be null in tests): the mouse reads
    // the pointer relative to it.
    explicit InputManager(const WindowInfo* window) : mWindow(window) {}
    ~InputManager() override;

    // Creates the mouse device (zeroed, then init) and the keyboard device. Needs the window
    // system: without it, a fatal engine error.
    void createDevices();

    KeyboardDevice* getKeyboard() const { return mKeyboard; }
    MouseDevice* getMouse() const { return mMouse; }

    // True in the one frame in which the right button went up.
    bool isRightButtonReleased() const { return mMouse && mMouse->isRightReleased(); }

private:
    void initDirectInput();

    const WindowInfo* mWindow;
    KeyboardDevice* mKeyboard = nullptr;
    MouseDevice* mMouse = nullptr;
};

} // namespace VX
