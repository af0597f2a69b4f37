#pragma once
// The game's application on the built content for the benchmarks that play it: the data root is set
// before the application reads it. The target defines VX_BINARY_DIR (the build folder).
#include <SDL.h>

#include "application/game_application.h"
#include "core/data_root.h"
#include "platform/device/device.h"
#include "platform/sdl_window_handle.h"
#include "render/render_system.h"

namespace bench_play {

struct MediaRoot
{
    MediaRoot() { gDataRoot = VX_BINARY_DIR "/bin/media/"; }
};

struct Game : MediaRoot, GameApplication
{
    Game() { gApplication = this; }
    ~Game() override
    {
        shutdownEngine();
        gApplication = nullptr;
    }

    // The render device on `window` (width x height), vertical sync off; null when none was made.
    VX::RenderSystem* openDevice(SDL_Window* window, int width, int height)
    {
        getWindowInfo().window = VX::toPlatformWindow(window);
        getWindowInfo().width = width;
        getWindowInfo().height = height;
        createDevice();
        VX::RenderSystem* render = getRenderSystem();
        if (!render || !render->getDevice())
            return nullptr;
        render->getDevice()->setVerticalSync(false);
        return render;
    }
};

} // namespace bench_play
