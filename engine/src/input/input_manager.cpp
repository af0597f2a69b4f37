/*
 * Owns the mouse and keyboard devices, bringing up the input system before creating them.
 */
#include "input/input_manager.h"

#include "core/raise_error.h"

#include "platform/mouse_state.h"

namespace VX {

InputManager::~InputManager()
{
    delete mMouse;
    mMouse = nullptr;
    delete mKeyboard;
    mKeyboard = nullptr;
}

void InputManager::initDirectInput()
{
    if (!initInputSystem())
        raiseError("VX", "Unable to initialise DirectInput.", "input_manager_win_mac", 51);
}

void InputManager::createDevices()
{
    initDirectInput();
    // A repeated call replaces the devices, so pointers from getMouse and getKeyboard do not
    // survive it.
    delete mMouse;
    mMouse = new MouseDevice(mWindow);
    mMouse->init();
    delete mKeyboard;
    mKeyboard = new KeyboardDevice();
}

} // namespace VX
