// Shared set-up of the game-field fuzz targets: a file system serving the field's data from
// memory (a small grid, chip prototypes of every kind the field knows, a plain level), the
// engine allocators, and fatal engine errors turned into exceptions so that a refused input ends
// one run, not the fuzzer. A target replaces one resource with its input.
#pragma once

#include "../data_support/memory_files.h"
#include "core/config_manager.h"

#include <map>
#include <string>

namespace fieldfuzz {

using fuzzdata::FatalError;
using fuzzdata::MemoryFile;

// The field_save target aborts unless the loaded field is 7 by 7 and walks its cells with those
// numbers written out, so a change of size here has to be made there too.
inline const char* kGamefield = "Parameters = { gridWidth = 7, gridHeight = 7, gridOffsetX = 100, gridOffsetY = 100 }";

// The files the drawables name ("s", "fx", "x") are not among the resources environment()
// registers, so these entries run through the drawable code with no media behind them.
inline const char* kPrototypes = R"LUA(
ChipPrototypes = {
  { Name = "Simple", DropRate = 6, GamePoints = 10, Behavior = { { Name = "Plain", MultipleColors = 6,
      OnIdleDrawables = { { type = "Sprite", file = "s", tables = { "1", "2", "3", "4", "5", "6" }, lightTable = { "l" } } },
      OnDestroyDrawables = { { type = "ParticleFX", file = "fx" }, { type = "SceneNode", file = "x" }, { type = "Light" } } } } },
  { Name = "Bomb", Behavior = { { Name = "Plain", MultipleColors = 6 }, { Name = "BonusStage1", OnDestroyActions = { "DestroyAllChipsInRange1" } } } },
  { Name = "Rocket", Behavior = { { Name = "Plain", MultipleColors = 6 }, { Name = "BonusStage2", OnDestroyActions = { "DestroyAllChipsInRange2", "ShakeFieldHigh" } } } },
  { Name = "Star", Behavior = { { Name = "Plain", MultipleColors = 6 }, { Name = "BonusStage3", OnDestroyActions = { "DestroyAllChipsOnFieldWithSameGroup" } } } },
  { Name = "Mark", Behavior = { { Name = "BonusMark", OnDestroyActions = { "Destroy2x" } } } },
  { Name = "Stone", Behavior = { { Name = "Wall", CanFalling = 0, IsSpecial = 1, CanIterateWithGroup = 0 } } },
  { Name = "Clock", DropRate = 9, Behavior = { { Name = "Plain", MultipleColors = 6 }, { Name = "BonusTime5Sec", OnDestroyActions = { "AddTime5Sec" } } } },
  { Name = "Coin", DropRate = 9, Behavior = { { Name = "Plain", MultipleColors = 6 }, { Name = "BonusScore500Points", OnDestroyActions = { "AddScore500Points" } } } },
  { Name = "Anchor", DropRate = 9, Behavior = { { Name = "Plain", MultipleColors = 6 },
      { Name = "DownMoving", OnIdleActions = { "SetSolidityIfFloorIsReached", "DestroyTimer" } } } },
  { Name = "Twice", Behavior = { { Name = "Plain", MultipleColors = 6 }, { Name = "Dummy", OnDestroyActions = { "Destroy2x", "DestroyAllChipsAround" } } } },
}
)LUA";

// The default level for targets that fuzz something else; field_level overwrites it with its input
// when it has no media.
inline const char* kLevel = R"(<GameField><AvailableChips><chip prototype="Simple_1"/><chip prototype="Simple_2"/>
<chip prototype="Simple_3"/><chip prototype="Simple_4"/></AvailableChips><Field/></GameField>)";

// Serves "/<resource name>" for the field's resources.
class MemoryReader : public VX::FileReader
{
public:
    // A path must match exactly, leading slash included; any other gets null. Each call makes a
    // new MemoryFile over its own copy of the bytes, so reading starts at 0 and a later set() does
    // not disturb a file already open.
    VX::File* open(const std::string& path) override
    {
        const auto found = mFiles.find(path);
        return found == mFiles.end() ? nullptr : new MemoryFile(found->second);
    }
    // Adds the slash that the registered file names carry: "level_xml" is stored as "/level_xml".
    // Bytes stay until the same name is set again, across runs too, so a target sets its resource
    // for every input.
    void set(const std::string& name, const std::string& bytes) { mFiles["/" + name] = bytes; }

private:
    std::map<std::string, std::string> mFiles;
};

// Created once per process.
inline MemoryReader& environment()
{
    // The defaults are stored on the first call only, so later calls leave a target's input in
    // place. The reader is never deleted, because the file system goes on using it.
    static MemoryReader* reader = [] {
        auto* memory = new MemoryReader;
        VX::FileSystem* fileSystem = fuzzdata::startMemoryFileSystem(memory);
        memory->set("config.lua", "config = { platforms = { { name = 'pc', directories = { 'common' }, resolution = { 1280, 960 } } }, "
                                  "currentPlatform = 'pc', currentLanguage = 'en' }");
        // The key "common" has to match the platform's directory in config.lua; it leads on to the
        // package list built below.
        memory->set("filelist.lua", "directories = { common = { { '/packages.lua' } } }");
        // Each name becomes an entry such as { name = 'level_xml', filename = '/level_xml' }, and
        // Lua accepts the comma after the last one. "fuzz_lua" and "save_xml" are registered
        // without bytes, so opening them gives null until a target sets them.
        std::string list = "name = 'default' filelist = {";
        for (const char* name : {"gamefield_lua", "chip_prototypes_lua", "level_xml", "fuzz_lua", "save_xml"})
            list += std::string(" { name = '") + name + "', filename = '/" + name + "' },";
        memory->set("packages.lua", list + " }");
        memory->set("gamefield_lua", kGamefield);
        memory->set("chip_prototypes_lua", kPrototypes);
        memory->set("level_xml", kLevel);
        auto* config = new VX::ConfigManager;
        // The configuration and file lists are read from memory, so their bytes must be set before
        // these two calls.
        config->load();
        fileSystem->loadFileLocations();
        return memory;
    }();
    return *reader;
}

} // namespace fieldfuzz
