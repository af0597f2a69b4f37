// Whole frames of the game's screens as a player sees them, at 1280 x 960: the main menu, the menu
// under its first-start name window (blurred behind it), the quest's book under its question whether
// to continue a level (blurred too), a level of each mode in play and mid-cascade, the book turning a
// page, and the relax mode with its tree grown. The game runs as the program does (its state
// manager, windows, blur and post-processing, the built content), each frame stepping 1/60 s
// whatever it took; vertical sync off. A frame is timed from its update to the end of its
// rasterisation (glFinish, as a present to a window waits for it). Time is the wall time, CPU the
// main thread's (the rasteriser's threads are not in it); the counter process_ms is the whole
// process's processor time per frame, every thread's, which a loaded machine changes little;
// slowest_ms the slowest frame's wall time.
//
// The runs repeat in two processes, one with the rasteriser on two threads (LP_NUM_THREADS=2) and one
// at its default; the label says which. --single runs once with the environment as given (profiling).
// Mid-cascade benchmarks time only frames in which chips move or effects play; the book only frames
// of a turning page.
//
// --exact-backdrop blurs the backdrop under windows the long way (four passes) for comparison.
//
//   screens_bench [--offscreen] [--single] [--exact-backdrop] [Google Benchmark flags]
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "field_play.h"
#include "game_screens.h"
#include "game_window.h"

#include "application/post_processing/widget_blur_post_process_renderer.h"
#include "game/game_modes/quest/book_menu.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int kWidth = 1280, kHeight = 960;
using bench_play::Screens;

const char* gLabel = "";
bool gExactBackdrop = false;

using bench_play::processSeconds;

// Processor time of the whole process over the timed frames, per frame.
class ProcessTime
{
public:
    void start() { mStarted = processSeconds(); }
    void stop() { mTotal += processSeconds() - mStarted; }
    void report(benchmark::State& state) const
    {
        state.counters["process_ms"] = benchmark::Counter(mTotal * 1000.0, benchmark::Counter::kAvgIterations);
    }

private:
    double mStarted = 0.0;
    double mTotal = 0.0;
};

Screens* gScreens = nullptr;

// Every frame timed; the slowest one too: a frame over the budget shows as a stutter however quick
// the others are.
void timeFrames(benchmark::State& state)
{
    ProcessTime process;
    process.start();
    double slowest = 0.0;
    for (auto _ : state) {
        const auto begun = std::chrono::steady_clock::now();
        gScreens->frame();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - begun;
        slowest = std::max(slowest, took.count());
    }
    process.stop();
    process.report(state);
    state.counters["slowest_ms"] = slowest;
    state.SetLabel(gLabel);
}

void MainMenu(benchmark::State& state)
{
    if (!gScreens->menu(false))
        return state.SkipWithError("the menu did not open");
    timeFrames(state);
}

void MainMenuUnderWindow(benchmark::State& state)
{
    if (!gScreens->menu(true))
        return state.SkipWithError("the menu did not open");
    timeFrames(state);
}

// The quest's book under its question whether to continue a level left unfinished (blurred
// behind it).
void BookUnderQuestion(benchmark::State& state)
{
    gScreens->quest(true);
    BookMenu* book = gScreens->book();
    if (!book || !book->mConfirmWindow)
        return state.SkipWithError("the book did not open");
    book->mConfirmWindow->show();
    gScreens->warmUp();
    timeFrames(state);
    book->mConfirmWindow->hide();
}

// A level in play: the field at rest, its interface and background running.
void inPlay(benchmark::State& state, const std::function<GameField*()>& open)
{
    if (!open())
        return state.SkipWithError("the level did not start");
    timeFrames(state);
}

// Mid-cascade frames only: a hint's swap whenever the field rests; the calm frames between run
// undrawn and untimed.
void cascade(benchmark::State& state, const std::function<GameField*()>& open)
{
    GameField* field = open();
    if (!field)
        return state.SkipWithError("the level did not start");
    double moving = 0.0, effects = 0.0;
    ProcessTime process;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 3600 && !bench_play::active(*field); ++i) {
            if (bench_play::resting(*field))
                bench_play::swapByHint(*field); // none left: the field mixes its chips by itself
            gScreens->frame(false);
        }
        process.start();
        state.ResumeTiming();
        gScreens->frame();
        process.stop();
        moving += bench_play::movingChips(*field);
        effects += bench_play::effects(*field);
    }
    process.report(state);
    state.counters["moving"] = benchmark::Counter(moving, benchmark::Counter::kAvgIterations);
    state.counters["effects"] = benchmark::Counter(effects, benchmark::Counter::kAvgIterations);
    state.SetLabel(gLabel);
}

void QuestInPlay(benchmark::State& s) { inPlay(s, [] { return gScreens->quest(false); }); }
void QuestCascade(benchmark::State& s) { cascade(s, [] { return gScreens->quest(false); }); }
void PuzzleInPlay(benchmark::State& s) { inPlay(s, [] { return gScreens->puzzle(); }); }
void PuzzleCascade(benchmark::State& s) { cascade(s, [] { return gScreens->puzzle(); }); }
void UnlimitedInPlay(benchmark::State& s) { inPlay(s, [] { return gScreens->unlimited(); }); }
void UnlimitedCascade(benchmark::State& s) { cascade(s, [] { return gScreens->unlimited(); }); }
void RelaxGrownTree(benchmark::State& s) { inPlay(s, [] { return gScreens->relax(); }); }
void RelaxGrownTreeCascade(benchmark::State& s) { cascade(s, [] { return gScreens->relax(); }); }

// The book turning between the episode's first two levels' pages; only turning frames are timed.
void BookPageTurn(benchmark::State& state)
{
    gScreens->quest(true);
    BookMenu* book = gScreens->book();
    if (!book || !book->mBookWidget)
        return state.SkipWithError("the book did not open");
    unsigned level = 1;
    ProcessTime process;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 600 && book->mTurnState == 0; ++i) {
            book->bookSelectLevel(level);
            level = 1 - level;
            gScreens->frame(false);
        }
        process.start();
        state.ResumeTiming();
        gScreens->frame();
        process.stop();
    }
    process.report(state);
    state.SetLabel(gLabel);
}

// A fixed run of frames: a screen's set-up takes far longer than its frames.
constexpr int kFrames = 120;
BENCHMARK(MainMenu)->Unit(benchmark::kMillisecond)->Iterations(kFrames);
BENCHMARK(MainMenuUnderWindow)->Unit(benchmark::kMillisecond)->Iterations(kFrames);
BENCHMARK(BookUnderQuestion)->Unit(benchmark::kMillisecond)->Iterations(kFrames);
BENCHMARK(QuestInPlay)->Unit(benchmark::kMillisecond)->Iterations(kFrames);
BENCHMARK(QuestCascade)->Unit(benchmark::kMillisecond)->Iterations(kFrames);
BENCHMARK(PuzzleInPlay)->Unit(benchmark::kMillisecond)->Iterations(kFrames);
BENCHMARK(PuzzleCascade)->Unit(benchmark::kMillisecond)->Iterations(kFrames);
BENCHMARK(UnlimitedInPlay)->Unit(benchmark::kMillisecond)->Iterations(kFrames);
BENCHMARK(UnlimitedCascade)->Unit(benchmark::kMillisecond)->Iterations(kFrames);
BENCHMARK(RelaxGrownTree)->Unit(benchmark::kMillisecond)->Iterations(kFrames);
BENCHMARK(RelaxGrownTreeCascade)->Unit(benchmark::kMillisecond)->Iterations(kFrames);
BENCHMARK(BookPageTurn)->Unit(benchmark::kMillisecond)->Iterations(kFrames);

// Runs the benchmarks in this process on a fresh user folder; 0 on success.
int runScreens(bool offscreen)
{
    return bench_play::withGameWindow("screens", offscreen, kWidth, kHeight, [](SDL_Window* window) {
        Screens screens(window, kWidth, kHeight);
        if (!screens.ready()) {
            std::fprintf(stderr, "no render device\n");
            return 1;
        }
        if (auto* blur = WidgetBlurPostProcessRenderer::getSingletonPtr())
            blur->setExactBackdrop(gExactBackdrop);
        gScreens = &screens;
        benchmark::RunSpecifiedBenchmarks();
        gScreens = nullptr;
        return 0;
    });
}

} // namespace

int main(int argc, char** argv)
{
    bool offscreen = false, single = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--offscreen") == 0)
            offscreen = true;
        else if (std::strcmp(argv[i], "--single") == 0)
            single = true;
        else if (std::strcmp(argv[i], "--exact-backdrop") == 0)
            gExactBackdrop = true;
        else
            args.push_back(argv[i]);
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;

    int result = 0;
    if (single) {
        gLabel = std::getenv("LP_NUM_THREADS") ? "as set" : "default threads";
        result = runScreens(offscreen);
    } else {
        // The rasteriser reads its thread count once, as its first context opens: one process each.
        for (const char* threads : {"2", static_cast<const char*>(nullptr)}) {
            std::fflush(nullptr);
            const pid_t child = ::fork();
            if (child == 0) {
                if (threads)
                    ::setenv("LP_NUM_THREADS", threads, 1);
                else
                    ::unsetenv("LP_NUM_THREADS");
                gLabel = threads ? "2 rasteriser threads" : "default threads";
                const int rc = runScreens(offscreen);
                std::fflush(nullptr);
                ::_exit(rc);
            }
            int status = 0;
            if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
                result = 1;
        }
    }
    benchmark::Shutdown();
    return result;
}
