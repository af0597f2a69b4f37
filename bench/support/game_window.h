#pragma once
// A window for a benchmark that runs the game, on a fresh user folder (XDG_DATA_HOME, removed
// afterwards), and the process's processor time, resident size and the machine's load. --offscreen benchmarks use SDL's off-screen
// video driver. Thread: main thread.
#include <SDL.h>

#include "platform/device/device.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace bench_play {

// Runs `body` with a hidden or shown window of width x height titled `title`; its result, or 1
// when no window could be made (said on stderr).
inline int withGameWindow(const char* title, bool offscreen, int width, int height,
                          const std::function<int(SDL_Window*)>& body)
{
    char folder[] = "/tmp/tarnhex_bench_XXXXXX";
    if (!::mkdtemp(folder))
        return 1;
    ::setenv("XDG_DATA_HOME", folder, 1);
    if (offscreen)
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    int result = 1;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no video: %s (run under xvfb-run, or with --offscreen)\n", SDL_GetError());
    } else {
        VX::gfx::prepareWindowAttributes();
        SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                              VX::gfx::windowFlags() | (offscreen ? SDL_WINDOW_HIDDEN : 0));
        if (!window) {
            std::fprintf(stderr, "no window: %s\n", SDL_GetError());
        } else {
            result = body(window);
            SDL_DestroyWindow(window);
        }
        SDL_Quit();
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}

// The whole process's processor time so far (every thread's), in seconds.
inline double processSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The process's resident set in MB, from /proc; negative when unreadable.
inline double residentMegabytes()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1.0;
    char line[256];
    double kilobytes = -1024.0;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmRSS: %lf kB", &kilobytes) == 1)
            break;
    std::fclose(status);
    return kilobytes / 1024.0;
}

// The machine's load average over the last minute; negative when unreadable.
inline double loadAverage()
{
    double load[1] = {0.0};
    return ::getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

} // namespace bench_play
