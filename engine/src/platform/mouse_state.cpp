/*
 * Wheel movement and presses gather in two shared accumulators until readMouseState takes them,
 * joining them with the pointer position and held buttons polled from SDL.
 */
#include "platform/mouse_state.h"

#include "platform/sdl_window_handle.h"

#include <SDL.h>

namespace VX {

namespace {
std::int32_t gWheel = 0;
std::uint8_t gPresses = 0;
}

bool initInputSystem()
{
    // SDL counts subsystem starts, so one already running is not started again.
    return SDL_WasInit(SDL_INIT_EVENTS) || SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
}

void addMouseWheel(std::int32_t amount)
{
    gWheel += amount;
}

void addMouseButtonPresses(std::uint8_t buttons)
{
    // Two clicks of one button between reads merge into one bit.
    gPresses |= buttons;
}

void pointerPosition(const PointerReadings& r, std::int32_t& x, std::int32_t& y)
{
    if (r.windowHasMouse) {
        x = r.windowX;
        y = r.windowY;
        return;
    }
    // A client corner at 520 and a pointer at 500 give -20.
    x = r.globalX - r.clientLeft;
    y = r.globalY - r.clientTop;
}

RawMouseState readMouseState(PlatformWindow* handle)
{
    SDL_Window* window = toSdlWindow(handle);
    RawMouseState s;
    const std::int32_t wheel = gWheel;
    // Emptied before the window check: a failed read drops the gathered input, so no later read
    // reports it stale.
    gWheel = 0;
    const std::uint8_t presses = gPresses;
    gPresses = 0;
    if (!window || !SDL_WasInit(SDL_INIT_VIDEO))
        return s;
    PointerReadings r;
    // The global state gives the position also outside the window, as the cursor position does.
    const Uint32 buttons = SDL_GetGlobalMouseState(&r.globalX, &r.globalY);
    SDL_GetWindowPosition(window, &r.clientLeft, &r.clientTop);
    r.windowHasMouse = SDL_GetMouseFocus() == window;
    if (r.windowHasMouse)
        SDL_GetMouseState(&r.windowX, &r.windowY);
    pointerPosition(r, s.x, s.y);
    s.left = (buttons & SDL_BUTTON_LMASK) ? 1 : 0;
    s.right = (buttons & SDL_BUTTON_RMASK) ? 1 : 0;
    s.wheel = wheel;
    s.leftPressed = (presses & kMouseLeftBit) ? 1 : 0;
    s.rightPressed = (presses & kMouseRightBit) ? 1 : 0;
    s.valid = true;
    return s;
}

} // namespace VX
