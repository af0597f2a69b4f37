// The floor under the game's resident size on this driver: a program that opens a window with the
// GL 3.3 core context the game asks for (double-buffered, 8-bit colour, no depth or stencil),
// draws one textured quad over it and presents it, frame after frame, then prints its resident
// size split as memory_bench prints the game's. It links SDL2 and GL only, so nothing of ours is
// in the figure. memory_bench runs it for its closing lines.
//
//   memory_floor [--offscreen]
#include <SDL.h>

#include "bare_quad.h"
#include "resident_split.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    const bool offscreen = argc > 1 && std::strcmp(argv[1], "--offscreen") == 0;
    if (offscreen)
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no video: %s (run under xvfb-run, or with --offscreen)\n", SDL_GetError());
        return 1;
    }
    // The attributes the game's device asks for (its platform layer is not linked here).
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    constexpr int kWidth = 1280, kHeight = 960;
    SDL_Window* window = SDL_CreateWindow("memory floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                          kHeight, SDL_WINDOW_OPENGL | (offscreen ? SDL_WINDOW_HIDDEN : 0));
    int result = 1;
    if (!window) {
        std::fprintf(stderr, "no window: %s\n", SDL_GetError());
    } else {
        const bool drawn = bare_quad::run(window, kWidth, kHeight, bare_quad::kFrames, [] {
            resident_split::printSplit(resident_split::kFloorTag, resident_split::currentSplit());
        });
        result = drawn ? 0 : 1;
        SDL_DestroyWindow(window);
    }
    SDL_Quit();
    return result;
}
