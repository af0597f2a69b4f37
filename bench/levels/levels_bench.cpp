// Every shipped level as a player meets it: each quest level, each puzzle stage's levels, the
// relax mode and every unlimited variant, entered from the main menu as the game does, at 1280 x
// 960, and its first seconds (20 by default) played by the scripted player: the field's hint swapped
// whenever the field rests, so moves, cascades and the level's own elements run as in play. Every
// frame steps 1/60 s whatever it took and is timed from its update to the end of its rasterisation
// (glFinish); vertical sync off. The rasteriser runs on LP_NUM_THREADS threads, 2 unless the
// environment says otherwise (bind the process to as many cores: taskset -c 0,1).
//
// Prints one line per level as it ends, then the table slowest first (by the 95th percentile):
// mean and 95th-percentile frame time, the slowest frame, the process's processor time over the
// played seconds (every thread's) and per frame, the frames a second over all the played frames
// and over its slowest second (60 frames in a row: one second of play), and the load average as
// the level ended. In a window (no --offscreen) the frames are presented as the game's are.
//
//   levels_bench [--offscreen] [--seconds S] [--only TEXT]...
// --only keeps the levels whose name contains TEXT ("quest 2_", "puzzle 2_8", "unlimited").
#include <SDL.h>

#include "field_play.h"
#include "game_screens.h"
#include "game_window.h"

#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"
#include "game/game_modes/puzzle/puzzle_game_mode_state.h"
#include "game/game_modes/puzzle/puzzle_properties.h"
#include "game/game_modes/quest/quest_properties.h"
#include "game/game_modes/unlimited_mode/unlimited_game_mode_state.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280, kHeight = 960;
constexpr int kUnlimitedVariants = 4;

struct Level
{
    std::string name;
    std::function<GameField*(bench_play::Screens&)> open;
};

struct Result
{
    std::string name;
    double mean = 0.0, p95 = 0.0, slowest = 0.0; // ms
    double process = 0.0;                        // s over the played frames
    double fps = 0.0, slowestSecondFps = 0.0;
    int frames = 0;
    double load = 0.0;
};

// The levels the content ships, in the order the modes list them.
std::vector<Level> shippedLevels(bench_play::Screens& screens)
{
    std::vector<Level> levels;
    if (QuestProperties* quest = screens.questProgress())
        for (const auto& episode : quest->getEpisodes()) {
            const int e = episode->mIndex;
            for (int l = 0; quest->getLevel(e, l); ++l)
                levels.push_back({"quest " + std::to_string(e + 1) + "_" + std::to_string(l + 1),
                                  [=](bench_play::Screens& s) { return s.quest(false, e, l); }});
        }
    if (auto* puzzle = screens.state<PuzzleGameModeState>("PuzzleGameModeState"))
        for (int stage = 0; stage < puzzle->getProperties().getStageCount(); ++stage) {
            const int count = int(puzzle->getProperties().mStages[std::size_t(stage)].levels.size());
            for (int l = 1; l <= count; ++l)
                levels.push_back({"puzzle " + std::to_string(stage + 1) + "_" + std::to_string(l),
                                  [=](bench_play::Screens& s) { return s.puzzle(stage, l); }});
        }
    levels.push_back({"relax", [](bench_play::Screens& s) { return s.relax(); }});
    for (int v = 0; v < kUnlimitedVariants; ++v)
        levels.push_back({"unlimited " + std::string(UnlimitedGameModeState::kVariants[v].level),
                          [=](bench_play::Screens& s) { return s.unlimited(v); }});
    return levels;
}

bool wanted(const std::string& name, const std::vector<std::string>& only)
{
    return only.empty() || std::any_of(only.begin(), only.end(),
                                       [&](const std::string& part) { return name.find(part) != std::string::npos; });
}

// Plays `frames` frames of the open level, swapping by the hint whenever the field rests.
Result play(bench_play::Screens& screens, GameField& field, int frames)
{
    std::vector<double> times;
    times.reserve(std::size_t(frames));
    const double processStart = bench_play::processSeconds();
    for (int i = 0; i < frames; ++i) {
        const auto begun = std::chrono::steady_clock::now();
        if (bench_play::resting(field))
            bench_play::swapByHint(field); // none: the field mixes its chips by itself
        screens.frame();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count());
    }
    Result result;
    result.process = bench_play::processSeconds() - processStart;
    result.frames = frames;
    double sum = 0.0;
    for (double t : times)
        sum += t;
    result.mean = sum / double(times.size());
    result.fps = 1000.0 * double(times.size()) / sum;
    // Every second of play (60 frames in a row, from each frame on); a shorter play is one.
    const std::size_t second = std::min<std::size_t>(60, times.size());
    double inSecond = 0.0, slowestSecond = 0.0;
    for (std::size_t i = 0; i < times.size(); ++i) {
        inSecond += times[i];
        if (i >= second)
            inSecond -= times[i - second];
        if (i + 1 >= second)
            slowestSecond = std::max(slowestSecond, inSecond);
    }
    result.slowestSecondFps = 1000.0 * double(second) / slowestSecond;
    std::sort(times.begin(), times.end());
    result.p95 = times[std::min(times.size() - 1, std::size_t(double(times.size()) * 0.95))];
    result.slowest = times.back();
    result.load = bench_play::loadAverage();
    return result;
}

void printRow(const Result& r)
{
    std::printf("%-32s %8.2f %8.2f %8.2f %9.2f %9.2f %6.1f %6.1f %6.2f\n", r.name.c_str(), r.mean, r.p95, r.slowest,
                r.process, r.process * 1000.0 / double(r.frames), r.fps, r.slowestSecondFps, r.load);
    std::fflush(stdout);
}

void printHeader()
{
    std::printf("%-32s %8s %8s %8s %9s %9s %6s %6s %6s\n", "level", "mean ms", "p95 ms", "max ms", "cpu s",
                "cpu ms/fr", "fps", "min/s", "load");
}

} // namespace

int main(int argc, char** argv)
{
    bool offscreen = false;
    double seconds = 20.0;
    std::vector<std::string> only;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--offscreen") == 0)
            offscreen = true;
        else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only.emplace_back(argv[++i]);
        else {
            std::fprintf(stderr, "usage: levels_bench [--offscreen] [--seconds S] [--only TEXT]...\n");
            return 2;
        }
    }
    // The rasteriser reads its thread count as its first context opens.
    ::setenv("LP_NUM_THREADS", "2", 0);
    const int frames = std::max(1, int(seconds * 60.0 + 0.5));

    return bench_play::withGameWindow("levels", offscreen, kWidth, kHeight, [&](SDL_Window* window) {
        bench_play::Screens screens(window, kWidth, kHeight);
        if (!screens.ready()) {
            std::fprintf(stderr, "no render device\n");
            return 1;
        }
        std::printf("%d frames a level, LP_NUM_THREADS=%s, load %.2f at the start\n", frames,
                    std::getenv("LP_NUM_THREADS"), bench_play::loadAverage());
        printHeader();
        std::vector<Result> results;
        int failed = 0;
        for (const Level& level : shippedLevels(screens)) {
            if (!wanted(level.name, only))
                continue;
            GameField* field = level.open(screens);
            if (!field) {
                std::fprintf(stderr, "%s did not start\n", level.name.c_str());
                ++failed;
                continue;
            }
            Result result = play(screens, *field, frames);
            result.name = level.name;
            printRow(result);
            results.push_back(result);
        }
        std::sort(results.begin(), results.end(), [](const Result& a, const Result& b) { return a.p95 > b.p95; });
        std::printf("\nslowest first, load %.2f at the end\n", bench_play::loadAverage());
        printHeader();
        for (const Result& r : results)
            printRow(r);
        return failed == 0 ? 0 : 1;
    });
}
