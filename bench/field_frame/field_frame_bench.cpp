// Frame cost of the game field on our first level, split into the field's update and its drawing,
// for a still field (filled, nothing falling) and mid-cascade (a scripted swap whenever the field
// comes to rest; only frames in which chips move or destroy effects play are measured). The level plays
// in a 1280 x 960 window, the virtual screen's size (run it under xvfb-run), or in a hidden
// off-screen one with --offscreen; vertical sync off; the field steps 1/60 s per frame whatever
// the frame took. Every benchmark runs whole frames (update, then the field's three draw passes,
// frame end and present) and times only its own part. CPU time is the main thread's: with
// LP_NUM_THREADS above 0 the rasteriser's threads are not in it, the wall time shows them.
// Counters: chips that fall or swap, and destroy effects playing, per frame.
//
//   field_frame_bench [--offscreen] [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "bench_game.h"
#include "field_play.h"

#include "application/game_application.h"
#include "game/services/task_manager.h"
#include "core/data_root.h"
#include "game/game_field/field_random.h"
#include "game/game_field/game_field.h"
#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"
#include "platform/device/device.h"
#include "platform/sdl_window_handle.h"
#include "render/render_system.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1280, kHeight = 960;
constexpr float kFrame = 1.0f / 60.0f;

using bench_play::Game;

class FieldRun
{
public:
    explicit FieldRun(SDL_Window* window)
    {
        mRender = mGame.openDevice(window, kWidth, kHeight);
    }
    ~FieldRun() { mMode.reset(); }

    bool ready() const { return mRender && mRender->getDevice(); }

    // A fresh level, faded in and filled from above, every chip standing.
    bool start()
    {
        mMode.reset();
        mTasks.removeTasks(true);
        FieldRandom::useFixedSeed(20261214u);
        mMode = std::make_unique<BasicGameFieldExtension>();
        mMode->loadResources(&mTasks);
        mField = mMode->mGameField;
        if (!mMode->loadLevel("level_puzzle_1_1_xml"))
            return false;
        mMode->activate();
        for (int i = 0; i < 600 && mField->mAppearancePhase != 3; ++i)
        {
            mMode->mGamefieldAlpha = std::min(1.0f, mMode->mGamefieldAlpha + 2.0f * kFrame);
            update();
        }
        settle();
        return mField->mAppearancePhase == 3 && resting();
    }
    void update()
    {
        mMode->update(kFrame);
        mTasks.update(kFrame);
    }
    void draw()
    {
        mRender->beginFrame();
        mField->draw();
        mField->drawMiddle();
        mField->drawTop();
        mRender->renderFrame();
        mRender->present();
    }
    int movingChips() const { return bench_play::movingChips(*mField); }
    int effects() const { return bench_play::effects(*mField); }
    bool resting() const { return bench_play::resting(*mField); }
    bool active() const { return bench_play::active(*mField); }
    void settle()
    {
        for (int i = 0; i < 3600 && !resting(); ++i)
            update();
    }
    // The swap the field's hint finds, pressed as a player would; false when there is none.
    bool swap() { return bench_play::swapByHint(*mField); }
    bool finished() const { return mField->mFinished; }

private:
    Game mGame;
    VX::RenderSystem* mRender = nullptr;
    TaskManager mTasks;
    std::unique_ptr<BasicGameFieldExtension> mMode;
    GameField* mField = nullptr;
};

FieldRun* gRun = nullptr;

enum Part
{
    Update,
    Draw
};

// Whole frames; `part` alone is timed.
void fieldFrames(benchmark::State& state, bool cascade, Part part)
{
    if (!gRun->start())
    {
        state.SkipWithError("the level did not start");
        return;
    }
    double moving = 0.0, effects = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        if (gRun->finished())
            gRun->start();
        // Mid-cascade frames only: the calm ones between (the swap's start, the wait before the
        // next one) run untimed and undrawn.
        for (int i = 0; cascade && !gRun->active() && i < 3600; ++i)
        {
            if (gRun->resting())
                gRun->swap(); // none left: the field mixes its chips by itself
            gRun->update();
        }
        if (part == Update)
            state.ResumeTiming();
        gRun->update();
        if (part == Update)
            state.PauseTiming();
        else
            state.ResumeTiming();
        gRun->draw();
        if (part == Draw)
            state.PauseTiming();
        moving += gRun->movingChips();
        effects += gRun->effects();
        state.ResumeTiming();
    }
    state.counters["moving"] = benchmark::Counter(moving, benchmark::Counter::kAvgIterations);
    state.counters["effects"] = benchmark::Counter(effects, benchmark::Counter::kAvgIterations);
}

void StillUpdate(benchmark::State& state) { fieldFrames(state, false, Update); }
void StillDraw(benchmark::State& state) { fieldFrames(state, false, Draw); }
void CascadeUpdate(benchmark::State& state) { fieldFrames(state, true, Update); }
void CascadeDraw(benchmark::State& state) { fieldFrames(state, true, Draw); }
// A fixed run of frames: the untimed part of a frame (a present to a window, a timed update's
// draw) can cost far more than the timed one, so a run grown to a minimum timed span would last.
constexpr int kFrames = 300;
BENCHMARK(StillUpdate)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
BENCHMARK(StillDraw)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
BENCHMARK(CascadeUpdate)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);
BENCHMARK(CascadeDraw)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);

} // namespace

int main(int argc, char** argv)
{
    bool offscreen = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--offscreen") == 0)
            offscreen = true;
        else
            args.push_back(argv[i]);
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;

    if (offscreen)
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        std::fprintf(stderr, "no video: %s (run under xvfb-run, or with --offscreen)\n", SDL_GetError());
        return 1;
    }
    VX::gfx::prepareWindowAttributes();
    SDL_Window* window = SDL_CreateWindow("field frame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                          VX::gfx::windowFlags() | (offscreen ? SDL_WINDOW_HIDDEN : 0));
    if (!window)
    {
        std::fprintf(stderr, "no window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    int result = 0;
    {
        FieldRun run(window);
        if (run.ready())
        {
            gRun = &run;
            benchmark::RunSpecifiedBenchmarks();
            gRun = nullptr;
        }
        else
        {
            std::fprintf(stderr, "no render device\n");
            result = 1;
        }
    }
    benchmark::Shutdown();
    SDL_DestroyWindow(window);
    SDL_Quit();
    return result;
}
