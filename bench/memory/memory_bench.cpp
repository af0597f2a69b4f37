// The memory an hour of play leaves: the game opens its main menu as a named player sees it first
// and prints the process's resident size there, then plays levels in a row in the same process, an
// hour of play accelerated (30 by default: quest, puzzle, unlimited and relax levels, each entered
// from the menu as a player enters it), and prints the resident size back at the menu. Each level is
// played by the field's own hint, a move whenever the field rests, until its goal is reached, it is
// lost, or a dozen moves were made; then a few seconds more, so its end and its windows play.
// Frames step 1/60 s whatever they took; every frame is drawn. The resident size after each level
// is printed too, so a growth shows where it starts.
//
// Beside each resident size: what of it is the heap's (blocks in use, free blocks the allocator
// keeps) and what is mapped from files (code of the libraries), and the machine's load.
//
//   memory_bench [--offscreen] [levels]   (0 levels: the first menu only)
#include <SDL.h>

#include "field_play.h"
#include "render/texture_manager.h"
#include "game_screens.h"
#include "game_window.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1280, kHeight = 960;
// Moves a level is played for at most, and the frames one may take to come to rest.
constexpr int kMovesPerLevel = 12;
constexpr int kFramesPerMove = 600;
// Frames after the level's last move: its end scene and windows.
constexpr int kFramesAfterLevel = 240;
// Frames at the menu before it is measured: past the game's idle delay, every texture uploaded.
constexpr int kFramesAtMenu = 300;

// A field read of /proc/self/status in MB; negative when missing.
double statusMegabytes(const char* field)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1.0;
    char line[256];
    double kilobytes = -1024.0;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            kilobytes = std::atof(line + length + 1);
            break;
        }
    std::fclose(status);
    return kilobytes / 1024.0;
}

void printResident(const char* where)
{
    const struct mallinfo2 heap = ::mallinfo2();
    constexpr double kMegabyte = 1024.0 * 1024.0;
    std::printf("%-40s %7.1f MB resident (anonymous %.1f, files %.1f; heap in use %.1f, heap free %.1f, "
                "mapped blocks %.1f) load %.2f\n",
                where, bench_play::residentMegabytes(), statusMegabytes("RssAnon"), statusMegabytes("RssFile"),
                double(heap.uordblks + heap.hblkhd) / kMegabyte, double(heap.fordblks) / kMegabyte,
                double(heap.hblkhd) / kMegabyte, bench_play::loadAverage());
    std::fflush(stdout);
}

// Where the resident size lies: /proc/self/smaps summed by what is mapped (a library by its file
// name, anonymous memory as one line, the heap's arena, the stacks), largest first, and the
// textures the game holds: their device bytes by package and those that still keep a decoded
// image beside the device's copy.
void printBreakdown(const char* where)
{
    std::map<std::string, double> byMapping;
    if (std::FILE* smaps = std::fopen("/proc/self/smaps", "r")) {
        char line[1024];
        std::string current = "[anonymous]";
        while (std::fgets(line, sizeof line, smaps)) {
            unsigned long from = 0, to = 0;
            char path[768] = "";
            if (std::sscanf(line, "%lx-%lx %*s %*s %*s %*s %767[^\n]", &from, &to, path) >= 2) {
                const std::string name = path;
                const auto slash = name.rfind('/');
                current = name.empty() ? "[anonymous]" : slash == std::string::npos ? name : name.substr(slash + 1);
                continue;
            }
            double kilobytes = 0.0;
            if (std::sscanf(line, "Rss: %lf kB", &kilobytes) == 1)
                byMapping[current] += kilobytes / 1024.0;
        }
        std::fclose(smaps);
    }
    std::vector<std::pair<std::string, double>> sorted(byMapping.begin(), byMapping.end());
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::printf("  resident by mapping at %s:\n", where);
    double rest = 0.0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (i < 14)
            std::printf("    %-36s %7.1f MB\n", sorted[i].first.c_str(), sorted[i].second);
        else
            rest += sorted[i].second;
    }
    std::printf("    %-36s %7.1f MB\n", "(the other mappings)", rest);

    auto* textures = VX::TextureManager::getSingletonPtr();
    if (!textures)
        return;
    std::map<std::string, std::pair<int, double>> byPackage;
    double images = 0.0;
    int imageCount = 0;
    auto all = textures->listHeld();
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.bytes > b.bytes; });
    for (const auto& held : all) {
        auto& [count, megabytes] = byPackage[held.render ? std::string("(render textures)") : held.package];
        ++count;
        megabytes += held.bytes / (1024.0 * 1024.0);
        if (held.image) {
            ++imageCount;
            images += held.bytes / (1024.0 * 1024.0);
        }
    }
    std::printf("  textures held at %s (device bytes):\n", where);
    for (const auto& [package, total] : byPackage)
        std::printf("    %-36s %4d textures %7.1f MB\n", package.c_str(), total.first, total.second);
    std::printf("    decoded images kept beside them: %d, %.1f MB\n", imageCount, images);
    std::printf("    the largest:");
    for (std::size_t i = 0; i < all.size() && i < 8; ++i)
        std::printf(" %s %.1f MB;", all[i].name.c_str(), all[i].bytes / (1024.0 * 1024.0));
    std::printf("\n");
    std::fflush(stdout);
}

struct Level
{
    std::string name;
    std::function<GameField*(bench_play::Screens&)> open;
};

// The levels of an hour, in the order a player who goes from mode to mode might play them: two
// quest levels, two puzzles, an endless game, and again.
std::vector<Level> hourOfLevels(int count)
{
    std::vector<Level> levels;
    int quest = 0, puzzle = 0, endless = 0;
    for (int i = 0; i < count; ++i) {
        switch (i % 5) {
        case 0:
        case 1: {
            const int episode = quest / 9, level = quest % 9;
            ++quest;
            levels.push_back({"quest " + std::to_string(episode + 1) + "_" + std::to_string(level + 1),
                              [=](bench_play::Screens& s) { return s.quest(false, episode, level); }});
            break;
        }
        case 2:
        case 3: {
            const int stage = puzzle / 8, level = puzzle % 8 + 1;
            ++puzzle;
            levels.push_back({"puzzle " + std::to_string(stage + 1) + "_" + std::to_string(level),
                              [=](bench_play::Screens& s) { return s.puzzle(stage, level); }});
            break;
        }
        default:
            if (endless++ % 2 == 0)
                levels.push_back({"unlimited", [](bench_play::Screens& s) { return s.unlimited(); }});
            else
                levels.push_back({"relax", [](bench_play::Screens& s) { return s.relax(); }});
        }
    }
    return levels;
}

// Plays the open level by the hint until it ends or the moves are spent.
void playLevel(bench_play::Screens& screens, GameField& field)
{
    auto* extension = dynamic_cast<BasicGameFieldExtension*>(field.mOwner);
    const auto over = [&] { return extension && extension->isLevelGoalReached(); };
    for (int move = 0; move < kMovesPerLevel && !over(); ++move) {
        if (!bench_play::swapByHint(field)) {
            screens.frames(60); // no move: the field mixes its chips by itself
            continue;
        }
        screens.until([&] { return bench_play::resting(field) || over(); }, extension, kFramesPerMove);
    }
    screens.frames(kFramesAfterLevel);
}

int playHour(SDL_Window* window, int count)
{
    bench_play::Screens screens(window, kWidth, kHeight);
    if (!screens.ready()) {
        std::fprintf(stderr, "no render device\n");
        return 1;
    }
    if (!screens.menu(false)) {
        std::fprintf(stderr, "the menu did not open\n");
        return 1;
    }
    screens.frames(kFramesAtMenu);
    printResident("first menu");
    printBreakdown("the first menu");
    const double first = bench_play::residentMegabytes();

    int played = 0;
    for (const Level& level : hourOfLevels(count)) {
        GameField* field = level.open(screens);
        if (!field) {
            std::fprintf(stderr, "%s did not start\n", level.name.c_str());
            continue;
        }
        playLevel(screens, *field);
        ++played;
        printResident(("after level " + std::to_string(played) + ", " + level.name).c_str());
    }
    if (!screens.menu(false)) {
        std::fprintf(stderr, "the menu did not open again\n");
        return 1;
    }
    screens.frames(kFramesAtMenu);
    printResident(("menu after " + std::to_string(played) + " levels").c_str());
    printBreakdown("the menu again");
    const double last = bench_play::residentMegabytes();
    std::printf("resident at the first menu %.1f MB, after %d levels %.1f MB: %+.1f%%\n", first, played, last,
                (last / first - 1.0) * 100.0);
    return played == count ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    bool offscreen = false;
    int count = 30;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--offscreen") == 0)
            offscreen = true;
        else
            count = std::atoi(argv[i]);
    }
    if (count < 0) {
        std::fprintf(stderr, "usage: memory_bench [--offscreen] [levels]\n");
        return 1;
    }
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("rasteriser threads: %s\n", threads ? threads : "default");
    return bench_play::withGameWindow("memory", offscreen, kWidth, kHeight,
                                      [&](SDL_Window* window) { return playHour(window, count); });
}
