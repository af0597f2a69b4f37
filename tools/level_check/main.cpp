// level_check [--media DIR] [--expect | --strict] [--play N] [--resource NAME FILE]... [--back SCENE] LEVEL...
//             [--back SCENE LEVEL...]...
//
// Loads level files through the game's own level loader, without a window, on the built media
// (DIR, by default the "media" folder beside this program), fades the field in until its elements
// are switched on and plays two seconds more, and prints every "WARNING:" and "ERROR:" line the game logs on the way, each after
// the level's name. A LEVEL is a level file, a folder (every .xml file below it whose root is
// "GameField"; a file named on its own elsewhere on the line is left to that entry) or a level
// resource name of the media ("level_puzzle_1_1_xml").
// --back: the levels after it play over that scene of the media, as a mode shows one behind its
// levels ("@back" references name its nodes); "" for none again.
// --resource: FILE is the media's resource NAME for every level (a kind's own file a level names,
// such as a parking lot or a water path's targets).
//
// --play N: after the check, plays each level headless N times (field seeds 1..N) with the level
// tests' plain player (a kind's scripted step or aimed swap where it asks for one, else the field's
// hint; four seconds after each move), until the level is won or lost, kMaxPlayMoves moves are made
// or the board holds no move, and prints "<level>: seed S: won|lost|undecided, M moves" and then
// "<level>: won W of N" (an author's check that the level can be won by play: W at least 1).
// The player is one reaching the level: a shipped puzzle level (a file standing where the media has
// it, or its resource) is played with the bonus chips the tutorials before it taught.
// A level of the endless modes (relax, unlimited) has no win: a game of it ends only when it is
// lost. It prints "<level>: seed S: endless, lost|not lost after M moves, T s" and then "<level>:
// endless, no win in its mode: won W, lost L of N, longest game M moves"; the author's check is
// that it is never won and plays on past its first move.
//
// Exit 0 when no level logged an ERROR (with --strict: nor a WARNING), 1 otherwise (a level refused
// at load always logs its ERROR), 2 on bad arguments, 77 when the media holds no content.
//
// --expect: every level file lists the lines it must make, one per comment line
//   <!-- level_check: TEXT -->
// and the check passes when each TEXT is part of a line the level logged (ERRORs are expected then,
// not failures); a missing line is printed as "MISSING: <level>: TEXT" and the exit is 1.
#include "animationeditor/scene_format.h"
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_xml_cache.h"
#include "core/config_manager.h"
#include "core/data_root.h"
#include "core/engine_allocators.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/local_file.h"
#include "core/log_system.h"
#include "core/raise_error.h"
#include "game/game_elements/core/game_elements_manager.h"
#include "game/game_field/field_random.h"
#include "game/game_field/field_shell.h"
#include "game/game_field/game_field.h"
#include "game/game_field/swap_field_controller.h"
#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"
#include "game/game_modes/relax_mode/relax_game_mode_state.h"
#include "game/game_modes/unlimited_mode/unlimited_game_mode_state.h"
#include "game/services/task_manager.h"
#include "render/sprite_manager.h"
#include "render/texture_manager.h"
#include "text/text_manager.h"

#include "game_elements/plain_player.h"
#include "game_elements/shipped_level_names.h"
#include "game_elements/test_profile.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kLevelFolder[] = "/@level_check/";
constexpr float kCheckFrame = 1.0f / 30.0f;
constexpr int kCheckFrames = 60;
constexpr int kMaxStartFrames = 600;
constexpr int kMaxPlayMoves = 150;
constexpr float kPlayFrame = 1.0f / 60.0f;
constexpr float kSettleSeconds = 4.0f; // after a move: every chain reaction has settled

struct LevelFatal
{
    std::string text;
};

// The level files named on the command line, opened from wherever they lie for the file system.
class LevelFileReader : public VX::FileReader
{
public:
    VX::File* open(const std::string& path) override
    {
        for (const auto& [name, file] : mFiles)
            if (path == name)
            {
                auto* opened = new VX::LocalFile;
                if (opened->open(file))
                    return opened;
                delete opened;
            }
        return nullptr;
    }
    // The path the file system maps the level's resource name to.
    std::string add(const std::string& file)
    {
        mFiles.emplace_back(kLevelFolder + std::to_string(mFiles.size()), file);
        return mFiles.back().first;
    }

private:
    std::vector<std::pair<std::string, std::string>> mFiles; // resource path, file
};

// Every WARNING and ERROR line, kept for the level being checked.
class LevelLog : public VX::LogTarget
{
public:
    void write(const std::string& text) override
    {
        if (text.rfind("WARNING", 0) != 0 && text.rfind("ERROR", 0) != 0)
            return;
        std::lock_guard<std::mutex> lock(mMutex);
        std::string line = text;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        mLines.push_back(line);
    }
    std::vector<std::string> take()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return std::exchange(mLines, {});
    }

private:
    std::mutex mMutex;
    std::vector<std::string> mLines;
};

bool readWhole(const fs::path& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool isLevelFile(const fs::path& path)
{
    pugi::xml_document document;
    return path.extension() == ".xml" && document.load_file(path.c_str()) && document.child("GameField");
}

// The lines a broken level of ours must make.
std::vector<std::string> expectedLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    const std::string marker = "<!-- level_check: ";
    for (std::size_t at = bytes.find(marker); at != std::string::npos; at = bytes.find(marker, at + 1))
    {
        const std::size_t start = at + marker.size();
        const std::size_t end = bytes.find(" -->", start);
        if (end != std::string::npos)
            lines.push_back(bytes.substr(start, end - start));
    }
    return lines;
}

struct Level
{
    std::string name;      // as the lines name it
    std::string resource;  // the name the game loads
    std::string bytes;     // of a level file; empty for a resource of the media
    std::string backScene; // the mode's scene behind it; empty for none
    std::string mediaName; // the media's name of the level; empty for a level of one's own
};

// The media's name of the level: the resource it is named by, or the name of a shipped level whose
// media file the level file stands for (its path ends in that file's path); empty for a level of
// one's own.
std::string mediaNameOf(const Level& level, VX::FileSystem& files)
{
    if (level.bytes.empty())
        return level.resource;
    std::vector<std::string> names = goal_test::goalLevelNames();
    names.push_back(RelaxGameModeState::kLevel);
    for (const auto& variant : UnlimitedGameModeState::kVariants)
        names.push_back(variant.level);
    const std::string file = fs::weakly_canonical(level.name).generic_string();
    for (const std::string& name : names)
    {
        const std::string path = files.getFilePath("default", name);
        if (!path.empty() && file.size() > path.size() && file.compare(file.size() - path.size(), path.size(), path) == 0)
            return name;
    }
    return {};
}

// A level of the endless modes (relax and unlimited): its mode has no win, a game of it ends only
// when it is lost.
bool endless(const Level& level)
{
    if (level.mediaName == RelaxGameModeState::kLevel)
        return true;
    return std::any_of(std::begin(UnlimitedGameModeState::kVariants), std::end(UnlimitedGameModeState::kVariants),
                       [&](const auto& variant) { return level.mediaName == variant.level; });
}

// Loads, switches on and plays the level; the lines it logged, a fatal error as one more ERROR.
std::vector<std::string> checkLevel(const Level& level, LevelLog& log)
{
    FieldRandom::useFixedSeed(20261216u);
    {
        TaskManager tasks;
        std::unique_ptr<AE::ISceneNode> back;
        BasicGameFieldExtension mode;
        try
        {
            if (!level.backScene.empty())
            {
                back.reset(AE::loadScene(level.backScene.c_str()));
                if (!back)
                    VX::logMessage("ERROR: level_check: the back scene %s does not load", level.backScene.c_str());
            }
            mode.mBackScene = back.get();
            mode.loadResources(&tasks);
            if (mode.loadLevel(level.resource))
            {
                mode.mShowLevelHint = false;
                mode.activate();
                // The field fades in and switches its elements on; then two seconds of play.
                const GameElementsManager* elements = levelElements(mode.mGameField);
                int playing = 0;
                for (int i = 0; i < kMaxStartFrames && playing < kCheckFrames; ++i)
                {
                    mode.mGamefieldAlpha = std::min(1.0f, mode.mGamefieldAlpha + 2.0f * kCheckFrame);
                    mode.update(kCheckFrame);
                    tasks.update(kCheckFrame);
                    if (back)
                        back->update(kCheckFrame); // as the mode showing it would
                    playing += !elements || elements->isActive() ? 1 : 0;
                }
            }
        }
        catch (const LevelFatal& fatal)
        {
            VX::logMessage("ERROR: fatal: %s", fatal.text.c_str());
        }
    }
    AE::clearSpriteXmlCache();
    FieldRandom::useFixedSeed(std::nullopt);
    return log.take();
}

enum class Outcome
{
    Won,
    Lost,
    Undecided,
};

struct PlayResult
{
    Outcome outcome = Outcome::Undecided;
    int moves = 0;
    float seconds = 0.0f; // played, from the first frame of the fade-in
};

// One game of the level on field seed `seed`, played by the hint until it ends or the moves run out.
PlayResult playLevel(const Level& level, std::uint32_t seed)
{
    PlayResult result;
    FieldRandom::useFixedSeed(seed);
    {
        TaskManager tasks;
        std::unique_ptr<AE::ISceneNode> back(level.backScene.empty() ? nullptr : AE::loadScene(level.backScene.c_str()));
        BasicGameFieldExtension mode;
        try
        {
            mode.mBackScene = back.get();
            mode.loadResources(&tasks);
            if (mode.loadLevel(level.resource))
            {
                mode.mShowLevelHint = false;
                mode.activate();
                GameField& field = *mode.mGameField;
                const GameElementsManager* elements = levelElements(&field);
                // Frames as the level tests play them.
                const auto step = [&] {
                    result.seconds += kPlayFrame;
                    mode.mGamefieldAlpha = std::min(1.0f, mode.mGamefieldAlpha + 2.0f * kPlayFrame);
                    mode.update(kPlayFrame);
                    tasks.update(kPlayFrame);
                    if (back)
                        back->update(kPlayFrame);
                };
                const auto run = [&](float seconds) {
                    for (int i = 0; i < static_cast<int>(seconds / kPlayFrame + 0.5f); ++i)
                        step();
                };
                for (int i = 0; i < kMaxStartFrames && elements && !elements->isActive(); ++i)
                    step();
                run(kSettleSeconds); // filled from above and settled
                // As the modes judge it: the field ends the level (and switches its elements off on
                // that frame); won and lost in one frame is lost.
                const auto decided = [&] {
                    if (mode.mLevelFailed)
                        result.outcome = Outcome::Lost;
                    else if (field.isLevelCompleted())
                        result.outcome = Outcome::Won;
                    return result.outcome != Outcome::Undecided;
                };
                while (elements && !decided() && result.moves < kMaxPlayMoves &&
                       field_object_test::plainMove(field, *elements, run, kSettleSeconds))
                    ++result.moves;
            }
        }
        catch (const LevelFatal& fatal)
        {
            VX::logMessage("ERROR: fatal: %s", fatal.text.c_str());
        }
    }
    AE::clearSpriteXmlCache();
    FieldRandom::useFixedSeed(std::nullopt);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    std::string media = (fs::path(argv[0]).parent_path() / "media").string() + "/";
    bool expect = false;
    bool strict = false;
    int plays = 0;
    std::vector<std::pair<std::string, std::string>> arguments; // level, back scene
    std::string backScene;
    std::vector<std::pair<std::string, std::string>> resources; // name, file
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--media" && i + 1 < argc)
            media = std::string(argv[++i]) + "/";
        else if (argument == "--back" && i + 1 < argc)
            backScene = argv[++i];
        else if (argument == "--resource" && i + 2 < argc)
        {
            resources.emplace_back(argv[i + 1], argv[i + 2]);
            i += 2;
        }
        else if (argument == "--play" && i + 1 < argc)
        {
            plays = std::atoi(argv[++i]);
            if (plays < 1)
            {
                std::fprintf(stderr, "level_check: --play takes a number of games from 1\n");
                return 2;
            }
        }
        else if (argument == "--expect")
            expect = true;
        else if (argument == "--strict")
            strict = true;
        else if (argument.rfind("--", 0) == 0)
        {
            std::fprintf(stderr, "level_check: unknown option %s\n", argument.c_str());
            return 2;
        }
        else
            arguments.emplace_back(argument, backScene);
    }
    if (arguments.empty())
    {
        std::fprintf(stderr,
                     "usage: level_check [--media DIR] [--expect | --strict] [--play N] [--resource NAME FILE]... LEVEL...\n");
        return 2;
    }
    if (!fs::exists(media + "config.lua"))
    {
        std::fprintf(stderr, "level_check: no content in %s\n", media.c_str());
        return 77;
    }

    VX::LogSystem logSystem;
    auto* log = new LevelLog;
    logSystem.addTarget(log);
    VX::setErrorReporter([](const std::string& title, const std::string& text) -> VX::ErrorReply {
        throw LevelFatal{title + ": " + text};
    });
    gDataRoot = media;
    VX::FileSystem files;
    auto* levelFiles = new LevelFileReader;
    files.addReader(levelFiles);
    VX::ConfigManager config;
    VX::TextManager texts;
    VX::TextureManager textures;
    VX::SpriteManager<VX::Sprite> sprites;
    VX::EngineAllocators allocators;
    config.load();
    files.loadFileLocations();
    texts.loadLocalization();
    allocators.init();
    AE::sceneFormatVersion = 1; // the game's scenes, as the game application sets it

    for (const auto& [name, file] : resources)
    {
        if (!fs::is_regular_file(file))
        {
            std::fprintf(stderr, "level_check: no file %s\n", file.c_str());
            return 2;
        }
        files.mapFile("default", name, levelFiles->add(file));
    }

    // Files named on their own: a folder walk leaves them to their own entry and its back scene.
    std::vector<fs::path> named;
    for (const auto& [argument, back] : arguments)
        if (fs::is_regular_file(argument))
            named.push_back(fs::weakly_canonical(argument));
    std::vector<Level> levels;
    for (const auto& [argument, back] : arguments)
    {
        const fs::path path(argument);
        std::vector<fs::path> found;
        if (fs::is_directory(path))
        {
            for (const auto& entry : fs::recursive_directory_iterator(path))
                if (entry.is_regular_file() && isLevelFile(entry.path()) &&
                    std::find(named.begin(), named.end(), fs::weakly_canonical(entry.path())) == named.end())
                    found.push_back(entry.path());
            std::sort(found.begin(), found.end());
        }
        else if (fs::is_regular_file(path))
            found.push_back(path);
        else
        {
            levels.push_back({argument, argument, {}, back, argument});
            continue;
        }
        for (const fs::path& file : found)
        {
            Level level{file.string(), file.string(), {}, back, {}};
            if (!readWhole(file, level.bytes))
            {
                std::printf("%s: ERROR: cannot read the file\n", level.name.c_str());
                return 1;
            }
            files.mapFile("default", level.resource, levelFiles->add(file.string()));
            level.mediaName = mediaNameOf(level, files);
            levels.push_back(std::move(level));
        }
    }

    // The player as far on as each level: the bonus chips the tutorials before it taught.
    element_test::TestProfile profile;
    setFieldShell(&profile);
    bool failed = false;
    for (const Level& level : levels)
    {
        const int bonusLevel = goal_test::bonusLevelOnReaching(level.mediaName, media);
        profile.mBonusLevel = bonusLevel;
        const std::vector<std::string> lines = checkLevel(level, *log);
        for (const std::string& line : lines)
            std::printf("%s: %s\n", level.name.c_str(), line.c_str());
        if (expect)
        {
            const std::vector<std::string> wanted = expectedLines(level.bytes);
            if (wanted.empty())
            {
                std::printf("MISSING: %s: no <!-- level_check: ... --> line\n", level.name.c_str());
                failed = true;
            }
            for (const std::string& text : wanted)
                if (std::none_of(lines.begin(), lines.end(),
                                 [&](const std::string& line) { return line.find(text) != std::string::npos; }))
                {
                    std::printf("MISSING: %s: %s\n", level.name.c_str(), text.c_str());
                    failed = true;
                }
        }
        else if (std::any_of(lines.begin(), lines.end(),
                             [&](const std::string& line) { return strict || line.rfind("ERROR", 0) == 0; }))
            failed = true;
        const bool noWin = endless(level);
        int won = 0, lost = 0, longest = 0;
        for (int seed = 1; seed <= plays; ++seed)
        {
            profile.mBonusLevel = bonusLevel; // as on reaching it, whatever its own tutorial taught
            const PlayResult result = playLevel(level, static_cast<std::uint32_t>(seed));
            log->take(); // the check above printed what the level logs
            if (noWin)
            {
                static const char* const kEnds[] = {"won", "lost", "not lost"};
                std::printf("%s: seed %d: endless, %s after %d moves, %.0f s\n", level.name.c_str(), seed,
                            kEnds[static_cast<int>(result.outcome)], result.moves, static_cast<double>(result.seconds));
            }
            else
            {
                static const char* const kOutcomes[] = {"won", "lost", "undecided"};
                std::printf("%s: seed %d: %s, %d moves\n", level.name.c_str(), seed,
                            kOutcomes[static_cast<int>(result.outcome)], result.moves);
            }
            won += result.outcome == Outcome::Won ? 1 : 0;
            lost += result.outcome == Outcome::Lost ? 1 : 0;
            longest = std::max(longest, result.moves);
        }
        if (plays > 0 && noWin)
            std::printf("%s: endless, no win in its mode: won %d, lost %d of %d, longest game %d moves\n",
                        level.name.c_str(), won, lost, plays, longest);
        else if (plays > 0)
            std::printf("%s: won %d of %d\n", level.name.c_str(), won, plays);
        std::fflush(stdout);
    }
    std::fflush(stdout);
    return failed ? 1 : 0;
}
