#pragma once
// The platform window is SDL's window. Only platform code and tests that open SDL windows convert
// between the two; nothing above the platform sees SDL's type.
#include "platform/window_info.h"

#include <SDL.h>

namespace VX {

inline PlatformWindow* toPlatformWindow(SDL_Window* window)
{
    return reinterpret_cast<PlatformWindow*>(window);
}

inline SDL_Window* toSdlWindow(PlatformWindow* window)
{
    return reinterpret_cast<SDL_Window*>(window);
}

} // namespace VX
