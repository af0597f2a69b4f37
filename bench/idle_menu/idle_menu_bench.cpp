// The processor the idle main menu takes: the game runs its menu (no window over it, no input) in
// the application's own loop for a while, three ways: drawing at every turn of the loop, drawing
// every frame at the display's rate (60 a second, as a window with vertical sync shows it: every
// frame of the animations), and waiting between frames as the loop does for a paced scene. Prints
// frames a second and cores busy (the whole process's processor time over the wall time, the
// rasteriser's threads included) for each, and the load average beside them, then the process's
// resident size at the menu. The rasteriser runs on two threads (LP_NUM_THREADS=2) unless the
// environment sets another count.
//
//   idle_menu_bench [--offscreen] [seconds]   (10 s each by default)
#include <SDL.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "bench_game.h"
#include "game_window.h"

#include "application/game_state_manager.h"
#include "core/clock.h"
#include "core/job_manager.h"
#include "game/profiles_system/game_properties.h"
#include "game/rank_system/rank_system.h"
#include "game/top_system/top_system.h"
#include "platform/event_translator.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace {

constexpr int kWidth = 1280, kHeight = 960;

struct IdleRun
{
    double framesPerSecond = 0.0;
    double cores = 0.0;
};

enum class Pace { EveryTurn, DisplayRate, AsTheLoopRuns };
constexpr double kDisplayPeriod = 1.0 / 60.0;

// The loop's turns for `seconds`: a frame at each, at most one a display refresh, or only when
// the game's wait is over.
IdleRun idleLoop(bench_play::Game& game, double seconds, Pace pace)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const double cpuStart = bench_play::processSeconds();
    int frames = 0;
    while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
        if (pace == Pace::AsTheLoopRuns)
            if (const int wait = game.frameWaitMilliseconds(); wait > 0) {
                VX::waitPlatformEvent(wait);
                // Taken as the loop takes them: a window's event left in the queue would end
                // every later wait at once.
                VX::TranslatedEvent event;
                while (VX::pollPlatformEvent(event, kWidth, kHeight)) {
                }
                continue;
            }
        game.tick();
        game.renderFrame();
        // A present to a window waits for the frame's rasterisation.
        glFinish();
        ++frames;
        // A frame late by a refresh or more is shown at the next one, as vertical sync does.
        if (pace == Pace::DisplayRate) {
            const auto slot = std::chrono::duration<double>(Clock::now() - start).count() / kDisplayPeriod;
            std::this_thread::sleep_until(
                start + std::chrono::duration_cast<Clock::duration>(
                            std::chrono::duration<double>((std::floor(slot) + 1.0) * kDisplayPeriod)));
        }
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    return {double(frames) / wall, (bench_play::processSeconds() - cpuStart) / wall};
}

// Opens the menu with a named player, then measures both ways; 0 on success.
int idleMenu(SDL_Window* window, double seconds)
{
    bench_play::Game game;
    if (!game.openDevice(window, kWidth, kHeight)) {
        std::fprintf(stderr, "no render device\n");
        return 1;
    }
    auto properties = std::make_unique<GameProperties>();
    properties->load(false);
    game.create();
    // A named player: no first-start window over the menu (create rereads the profile).
    properties->getSettings().mData.mUserCreated = 1;
    auto ranks = std::make_unique<RankSystem>();
    auto tops = std::make_unique<TopSystem>();
    ranks->loadConfig();
    game.setRunning(true);
    game.onActivate();
    GameStateManager& states = *game.getStateManager();
    states.setState("MainMenu");
    IGameState* menu = states.getState("MainMenu");
    for (int i = 0; i < 6000 && !(states.getPhase() == GameStateManager::kRunning && !states.isSwitching() &&
                                   states.getCurrentState() == menu);
         ++i) {
        game.tick();
        game.renderFrame();
        std::this_thread::yield();
    }
    int result = 1;
    if (states.getCurrentState() == menu) {
        // Past the game's idle delay, with the menu's textures uploaded.
        idleLoop(game, double(GameApplication::kIdleAfterSeconds) + 1.0, Pace::EveryTurn);
        constexpr struct {
            Pace pace;
            const char* name;
        } kPaces[] = {{Pace::EveryTurn, "idle menu, every turn drawn"},
                      {Pace::DisplayRate, "idle menu, every frame at 60 Hz"},
                      {Pace::AsTheLoopRuns, "idle menu, paced as the loop runs"}};
        for (const auto& pace : kPaces) {
            const double loadBefore = bench_play::loadAverage();
            const IdleRun run = idleLoop(game, seconds, pace.pace);
            std::printf("%-34s %6.1f frames/s %5.2f cores (load %.2f -> %.2f)\n", pace.name, run.framesPerSecond,
                        run.cores, loadBefore, bench_play::loadAverage());
        }
        std::printf("resident at the menu: %.1f MB\n", bench_play::residentMegabytes());
        result = 0;
    } else {
        std::fprintf(stderr, "the menu did not open\n");
    }
    if (auto* jobs = VX::JobManager::getSingletonPtr())
        jobs->destroyAllJobs();
    tops.reset();
    ranks.reset();
    game.destroy();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    bool offscreen = false;
    double seconds = 10.0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--offscreen") == 0)
            offscreen = true;
        else
            seconds = std::atof(argv[i]);
    }
    if (seconds <= 0.0) {
        std::fprintf(stderr, "usage: idle_menu_bench [--offscreen] [seconds]\n");
        return 1;
    }
    // Read once, as the rasteriser's first context opens: set before the window.
    if (!std::getenv("LP_NUM_THREADS"))
        ::setenv("LP_NUM_THREADS", "2", 1);
    std::printf("rasteriser threads: %s\n", std::getenv("LP_NUM_THREADS"));
    return bench_play::withGameWindow("idle menu", offscreen, kWidth, kHeight,
                                      [&](SDL_Window* window) { return idleMenu(window, seconds); });
}
