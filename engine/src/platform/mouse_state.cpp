#include "platform/mouse_state.h"

#include "platform/sdl_window_handle.h"

#include <SDL.h>

namespace VX {

namespace {
std::int32_t gWheel = 0;
}

bool initInputSystem()
{
    return SDL_WasInit(SDL_INIT_EVENTS) || SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
}

void addMouseWheel(std::int32_t amount)
{
    gWheel += amount;
}

RawMouseState readMouseState(PlatformWindow* handle)
{
    SDL_Window* window = toSdlWindow(handle);
    RawMouseState s;
    const std::int32_t wheel = gWheel;
    gWheel = 0;
    if (!window || !SDL_WasInit(SDL_INIT_VIDEO))
        return s;
    int gx = 0, gy = 0, wx = 0, wy = 0;
    // The global state gives the position also outside the window, as the cursor position does.
    const Uint32 buttons = SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(window, &wx, &wy);
    s.x = gx - wx;
    s.y = gy - wy;
    s.left = (buttons & SDL_BUTTON_LMASK) ? 1 : 0;
    s.right = (buttons & SDL_BUTTON_RMASK) ? 1 : 0;
    s.wheel = wheel;
    s.valid = true;
    return s;
}

} // namespace VX
