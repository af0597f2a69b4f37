#pragma once
// The platform's events as the window messages that the main window procedure answers, and the
// quit signals. Thread: main thread.
#include "platform/window_message.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VX {

struct TranslatedEvent
{
    std::vector<WindowMessage> messages;
    // Wheel movement carried by the event, in units of 120 per notch, positive away from the user.
    int wheel = 0;
    // Characters typed, as the keyboard layout and the modifiers made them (UTF-16).
    std::u16string text;
    // The virtual-key code of a key that went down (not the platform's repeats of a held key), 0
    // for none: a key pressed and let go between two frames is seen only here.
    std::uint8_t pressedKey = 0;
    // The mouse button that went down (kMouseLeftBit, kMouseRightBit of platform/mouse_state.h), 0
    // for none: a click pressed and let go between two frames is seen only here.
    std::uint8_t pressedButtons = 0;
};

// Turns SIGINT and SIGTERM into a quit request from the moment of the call, so that a request
// that comes while the program is still starting is not lost: the message loop sees it as the
// window being closed.
void installQuitSignals();
// True once such a signal has arrived.
bool quitSignalReceived();

// Takes one pending event and translates it for a window whose client size is `windowWidth` x
// `windowHeight`; false when none is pending (or the platform's events are not up).
bool pollPlatformEvent(TranslatedEvent& out, int windowWidth, int windowHeight);
// Waits up to `ms` milliseconds for an event to be pending, leaving it for pollPlatformEvent;
// sleeps the time when the platform's events are not up.
void waitPlatformEvent(int ms);

} // namespace VX
