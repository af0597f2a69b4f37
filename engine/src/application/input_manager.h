#pragma once
// The keyboard and the mouse for the current frame and the previous one. Created by the engine
// start-up without devices; the devices exist from createDevices (once the window exists) until the
// manager is deleted. The application's tick refreshes them once per frame while it runs and is
// active. Thread: main thread only.
#include "application/keyboard_device.h"
#include "application/mouse_device.h"
#include "core/singleton.h"

namespace VX {

class Application;

class InputManager : public Singleton<InputManager>
{
public:
    explicit InputManager(Application* application) : mApplication(application) {}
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

    Application* mApplication;
    KeyboardDevice* mKeyboard = nullptr;
    MouseDevice* mMouse = nullptr;
};

} // namespace VX
