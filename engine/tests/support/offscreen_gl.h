#pragma once
// A GL-capable window for pixel tests: SDL's offscreen video driver over Mesa's EGL, so the tests
// need no display. One window per test process; the window lives until the process ends.
#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "platform/device/device.h"

namespace VX::test {

struct OffscreenWindow {
    SDL_Window* window = nullptr;
    // Creates (once per size request) a window of w x h with the attributes the GL device needs.
    static SDL_Window* create(int w, int h)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return nullptr;
        // Keep the GL driver loaded for the life of the process: unloading it when a test's window
        // goes would leave its process-wide allocations unreachable to the leak checker.
        static const bool kHeld = SDL_GL_LoadLibrary(nullptr) == 0;
        (void)kHeld;
        gfx::prepareWindowAttributes();
        return SDL_CreateWindow("test", 0, 0, w, h, gfx::windowFlags() | SDL_WINDOW_HIDDEN);
    }
};

} // namespace VX::test
