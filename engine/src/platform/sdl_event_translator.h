#pragma once
// Turns one SDL event into window messages. Pure: reads nothing but the event, so tests build
// events by hand. Platform code and its tests only. Thread: main thread.
#include "platform/event_translator.h"

#include <SDL.h>

namespace VX {

// Focus gained gives Activate, ActivateApp and NcActivate (all active), focus lost and minimising
// give NcActivate, Activate and ActivateApp (all inactive); size changes give Size (maximised when
// SDL says so); exposure gives Paint; closing the window or a quit request gives Destroy;
// Alt+Enter (not a repeat) gives SysCommand with kAltEnterParam; pointer motion, entering and
// leaving give SetCursor; text input gives its characters (bytes that are no UTF-8 are dropped);
// a key going down (not a repeat) gives its virtual-key code; the left or right mouse button going
// down gives its button bit. The sizes of Size come with the
// event; `windowWidth`/`windowHeight` are used for the maximise event, which carries none.
TranslatedEvent translateEvent(const SDL_Event& event, int windowWidth = 0, int windowHeight = 0);

} // namespace VX
