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
// At the end, the floor beside the first menu: a bare program on this driver (the same window and
// GL 3.3 core context, one textured quad drawn and presented, nothing else; memory_floor, built
// beside this program, links only SDL2 and GL), and the same drawing inside this program, whose
// libraries are loaded but whose engine never starts. Each runs in a process of its own; --bare
// prints them alone.
//
//   memory_bench [--offscreen] [--bare] [levels]   (0 levels: the first menu only)
#include <SDL.h>

#include "bare_quad.h"
#include "resident_split.h"
#include "field_play.h"
#include "render/texture_manager.h"
#include "game_screens.h"
#include "game_window.h"

#include <malloc.h>
#include <stdio.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using resident_split::printSplit;
using resident_split::Split;
using resident_split::statusMegabytes;

constexpr int kWidth = 1280, kHeight = 960;
// Moves a level is played for at most, and the frames one may take to come to rest.
constexpr int kMovesPerLevel = 12;
constexpr int kFramesPerMove = 600;
// Frames after the level's last move: its end scene and windows.
constexpr int kFramesAfterLevel = 240;
// Frames at the menu before it is measured: past the game's idle delay, every texture uploaded.
constexpr int kFramesAtMenu = 300;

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

// Where the resident size lies, largest mapping first, and the textures the game holds: their
// device bytes by package and those that still keep a decoded image beside the device's copy.
void printBreakdown(const char* where)
{
    const auto byMapping = resident_split::residentByMapping();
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
    std::printf("    each, largest first (width x height, format code, references):\n");
    for (const auto& held : all) {
        const VX::Texture* texture = textures->findTexture(held.name, held.package);
        if (texture)
            std::printf("      %-34s %6.2f MB %5u x %-5u format %d refs %d\n", held.name.c_str(),
                        held.bytes / (1024.0 * 1024.0), texture->getWidth(), texture->getHeight(),
                        texture->getFormat(), texture->getRefCount());
    }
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

int playHour(SDL_Window* window, int count, Split& atFirstMenu)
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
    atFirstMenu = resident_split::currentSplit();
    const double first = atFirstMenu.resident;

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

// Runs `command` and reads the split it printed after `tag`; false when it could not run.
bool splitOf(const std::string& command, const char* tag, Split& split)
{
    std::FILE* child = ::popen(command.c_str(), "r");
    if (!child)
        return false;
    char line[512];
    bool found = false;
    while (std::fgets(line, sizeof line, child))
        found = resident_split::parseSplit(line, tag, split) || found;
    return ::pclose(child) == 0 && found;
}

// This program's own path (in the shell popen starts, /proc/self/exe would be the shell's).
std::string ownPath()
{
    char self[4096] = "";
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return {};
    self[length] = '\0';
    return self;
}

constexpr const char* kInProcessTag = "bare in this program:";

// The floor, each in a process of its own: the bare program alone (memory_floor beside this
// program: SDL2 and GL, nothing of ours), and the same drawing inside this program, whose
// libraries are loaded but whose engine never starts. Printed with `ours` beside them when given.
int compareWithFloor(bool offscreen, const Split* ours)
{
    const std::string self = ownPath();
    const std::string folder = self.substr(0, self.rfind('/') + 1);
    const std::string options = offscreen ? " --offscreen" : "";
    Split floor{}, inProcess{};
    const bool floorRan = splitOf("'" + folder + "memory_floor'" + options, resident_split::kFloorTag, floor);
    const bool inProcessRan = splitOf("'" + self + "' --bare-here" + options, kInProcessTag, inProcess);
    if (floorRan)
        printSplit("the bare program (the floor):   ", floor);
    else
        std::printf("the bare program did not run (memory_floor beside this program)\n");
    if (inProcessRan)
        printSplit("the same in this program:       ", inProcess);
    else
        std::printf("the bare program did not run inside this program\n");
    if (ours)
        printSplit("the first menu:                 ", *ours);
    if (ours && floorRan)
        std::printf("the first menu above the floor: %+.1f MB (anonymous %+.1f, files %+.1f)\n",
                    ours->resident - floor.resident, ours->anonymous - floor.anonymous, ours->files - floor.files);
    return floorRan && inProcessRan ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    bool offscreen = false, bare = false, bareHere = false;
    int count = 30;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--offscreen") == 0)
            offscreen = true;
        else if (std::strcmp(argv[i], "--bare") == 0)
            bare = true;
        else if (std::strcmp(argv[i], "--bare-here") == 0)
            bareHere = true;
        else
            count = std::atoi(argv[i]);
    }
    if (count < 0) {
        std::fprintf(stderr, "usage: memory_bench [--offscreen] [--bare] [levels]\n");
        return 1;
    }
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("rasteriser threads: %s\n", threads ? threads : "default");
    if (bare)
        return compareWithFloor(offscreen, nullptr);
    if (bareHere)
        return bench_play::withGameWindow("memory", offscreen, kWidth, kHeight, [&](SDL_Window* window) {
            const bool drawn = bare_quad::run(window, kWidth, kHeight, bare_quad::kFrames, [] {
                printResident("bare program in this program");
                printBreakdown("the bare program");
                printSplit(kInProcessTag, resident_split::currentSplit());
            });
            return drawn ? 0 : 1;
        });

    Split first{};
    const int result = bench_play::withGameWindow("memory", offscreen, kWidth, kHeight,
                                                  [&](SDL_Window* window) { return playHour(window, count, first); });
    if (first.resident > 0.0)
        compareWithFloor(offscreen, &first);
    return result;
}
