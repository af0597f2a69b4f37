#pragma once
// Turns one SDL event into the window messages that the main window procedure answers.
// Pure: reads nothing but the event, so tests build events by hand. Thread: main thread.
#include "platform/window_message.h"

#include <SDL.h>

#include <vector>

namespace VX {

struct TranslatedEvent
{
    std::vector<WindowMessage> messages;
    // Wheel movement carried by the event, in units of 120 per notch, positive away from the user.
    int wheel = 0;
};

// Focus gained gives Activate, ActivateApp and NcActivate (all active), focus lost and minimising
// give NcActivate, Activate and ActivateApp (all inactive); size changes give Size (maximised when
// SDL says so); exposure gives Paint; closing the window or a quit request gives Destroy;
// Alt+Enter (not a repeat) gives SysCommand with kAltEnterParam; pointer motion, entering and
// leaving give SetCursor. The sizes of Size come with the event; `windowWidth`/`windowHeight` are
// used for the maximise event, which carries none.
TranslatedEvent translateEvent(const SDL_Event& event, int windowWidth = 0, int windowHeight = 0);

// Turns SIGINT and SIGTERM into a quit request from the moment of the call, so that a request
// that comes while the program is still starting is not lost: the message loop sees it as the
// window being closed.
void installQuitSignals();
// True once such a signal has arrived.
bool quitSignalReceived();

// Takes one pending event; false when none is pending (or SDL's events are not up).
bool pollPlatformEvent(SDL_Event& event);

} // namespace VX
