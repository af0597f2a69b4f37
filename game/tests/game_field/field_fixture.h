// Fixtures of the field tests: a temporary data root with the field's data scripts and levels,
// a field owned by its extension, and small helpers to build boards from text and run frames.
#pragma once

#include "game/services/task_manager.h"
#include "core/config_manager.h"
#include "core/data_root.h"
#include "core/file_system.h"
#include "game/game_field/chip.h"
#include "game/game_field/field_random.h"
#include "game/game_field/game_field.h"
#include "game/game_field/render/game_field_renderer.h"
#include "game/game_field/swap_field_controller.h"
#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"
#include "game/profiles_system/game_properties.h"

#include "core_capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace fieldtest {

// Six plain colours and the kinds the tests need. Every flag is a number.
inline const char* kPrototypes = R"LUA(
local function plain()
  return { Name = "Plain", MultipleColors = 6,
           OnIdleDrawables = { { type = "Sprite", file = "chip_sprites_lua", tables = { "c1", "c2", "c3", "c4", "c5", "c6" }, layout = 1 } },
           OnDestroyDrawables = { { type = "SceneNode", file = "chip_burst_xml", layout = 3 } } }
end
ChipPrototypes = {
  { Name = "Simple", DropRate = 6, GamePoints = 10, Behavior = { plain() } },
  { Name = "Bomb", GamePoints = 20, Behavior = { plain(), { Name = "BonusStage1", OnDestroyActions = { "DestroyAllChipsInRange1" } } } },
  { Name = "Rocket", GamePoints = 30, Behavior = { plain(), { Name = "BonusStage2", OnDestroyActions = { "DestroyAllChipsInRange2" } } } },
  { Name = "Star", GamePoints = 40, Behavior = { plain(), { Name = "BonusStage3", OnDestroyActions = { "DestroyAllChipsOnFieldWithSameGroup" } } } },
  { Name = "Mark", Behavior = { { Name = "BonusMark", OnDestroyActions = { "Destroy2x" } } } },
  { Name = "Stone", Behavior = { { Name = "Wall", CanFalling = 0, CanIterateWithGroup = 0, IsSpecial = 1 } } },
  { Name = "Armoured", GamePoints = 10, Behavior = { plain(), { Name = "Cristal" } } },
  { Name = "Double", GamePoints = 10, Behavior = { plain(), { Name = "Dummy", OnDestroyActions = { "Destroy2x" } } } },
  { Name = "Clock", GamePoints = 10, Behavior = { plain(), { Name = "BonusTime5Sec", OnDestroyActions = { "AddTime5Sec" } } } },
  { Name = "Coin", GamePoints = 10, Behavior = { plain(), { Name = "BonusScore500Points", OnDestroyActions = { "AddScore500Points" } } } },
  { Name = "Anchor", GamePoints = 10, Behavior = { plain(), { Name = "DownMoving", OnIdleActions = { "DestroyIfFloorIsReached" } } } },
}
)LUA";

// A grid of `width` x `height` at offset (100, 190): row 0's top-left corner is (100, 100).
inline std::string gamefieldScript(int width, int height, const std::string& extra = "")
{
    return "Parameters = { gridWidth = " + std::to_string(width) + ", gridHeight = " + std::to_string(height) +
           ", gridOffsetX = 100, gridOffsetY = 190" + (extra.empty() ? "" : ", " + extra) + " }";
}

// Level XML from rows 1..n of text (one character per column): '1'..'6' are Simple_n, '?' a
// random chip, '.' no chip; `kinds` names further characters. `available` lists the prototypes
// random chips may take (each with min and max 0 unless given as "name:min:max").
inline std::string levelXml(const std::vector<std::string>& rows, const std::map<char, std::string>& kinds = {},
                            const std::vector<std::string>& available = {"Simple_1", "Simple_2", "Simple_3", "Simple_4",
                                                                         "Simple_5", "Simple_6"},
                            const std::string& extra = "")
{
    std::string xml = "<GameField>\n<AvailableChips>\n";
    for (const std::string& entry : available)
    {
        const auto first = entry.find(':');
        const auto second = first == std::string::npos ? first : entry.find(':', first + 1);
        const std::string name = entry.substr(0, first);
        const std::string min = first == std::string::npos ? "0" : entry.substr(first + 1, second - first - 1);
        const std::string max = second == std::string::npos ? "0" : entry.substr(second + 1);
        xml += "<chip prototype=\"" + name + "\" min=\"" + min + "\" max=\"" + max + "\"/>\n";
    }
    xml += "</AvailableChips>\n<Field/>\n<Chips>\n";
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (std::size_t column = 0; column < rows[row].size(); ++column)
        {
            const char c = rows[row][column];
            std::string prototype;
            if (c >= '1' && c <= '6')
                prototype = std::string("Simple_") + c;
            else if (c == '?')
                prototype = "Random";
            else if (kinds.count(c))
                prototype = kinds.at(c);
            else
                continue;
            xml += "<Chip prototype=\"" + prototype + "\" x=\"" + std::to_string(column) + "\" y=\"" +
                   std::to_string(row + 1) + "\"/>\n";
        }
    xml += "</Chips>\n" + extra + "</GameField>\n";
    return xml;
}

// A scene of one plain node `top` with a 12-frame fade-in and the given markers.
inline std::string plainScene(const std::string& top, const std::string& markers = "")
{
    return R"(<Scene><Object type="Node" name=")" + top + R"(">
  <Parameters X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1" Enable="1"/>
  <frames loop="0">
    <frame StartFrame="0"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="0"/></frame>
    <frame StartFrame="12"><Attributes X="0" Y="0" Z="0" angle="0" scaleX="1" scaleY="1" R="1" G="1" B="1" A="1"/></frame>
  </frames>
  <markers>)" + markers + R"(</markers></Object></Scene>)";
}

// The swap controller's scenes without art: the selection frame pops in (frames 0..6), then cycles (6..12).
inline std::string selectionScene()
{
    return plainScene("selection", R"(<marker><name>begin</name><playList><item name="selection" from="0" to="6"/></playList></marker>
<marker><name>cycle</name><playList><item name="selection" from="6" to="12" looped="1"/></playList></marker>)");
}

// A temporary data root whose package "default" lists the resources written into it.
class FieldData
{
public:
    FieldData()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        mPath = std::filesystem::temp_directory_path() /
                ("tarnhex_field_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(mPath);
        std::filesystem::create_directories(mPath / "packages");
        mOldRoot = gDataRoot;
        gDataRoot = mPath.string() + "/";
        write("config.lua", R"(config = { platforms = { { name = "pc", directories = { "common" }, resolution = { 1280, 960 } } },
                                        currentPlatform = "pc", currentLanguage = "en" })");
        write("filelist.lua", R"(directories = { common = { { "/packages/default.lua" } } })");
        add("chip_prototypes_lua", kPrototypes);
        add("gamefield_lua", gamefieldScript(6, 6));
        add("field_graphics_config_xml", "<FieldGraphics/>");
        add("chip_selection_xml", selectionScene());
        add("no_possible_moves_xml", plainScene("no_moves"));
    }
    ~FieldData()
    {
        mConfig.reset();
        mFileSystem.reset();
        gDataRoot = mOldRoot;
        std::filesystem::remove_all(mPath);
    }

    // A resource of the package "default" (replacing one of the same name).
    void add(const std::string& name, const std::string& text)
    {
        mResources[name] = text;
        write("res/" + name, text);
        writeList();
    }
    void remove(const std::string& name)
    {
        mResources.erase(name);
        writeList();
    }
    // The file system and configuration over this root.
    void start()
    {
        // Again: the old ones go first, as each registers itself as the one instance.
        mConfig.reset();
        mFileSystem.reset();
        mFileSystem = std::make_unique<VX::FileSystem>();
        mConfig = std::make_unique<VX::ConfigManager>();
        mConfig->load();
        mFileSystem->loadFileLocations();
    }

private:
    void writeList()
    {
        std::string list = "name = \"default\"\nfilelist = {\n";
        for (const auto& entry : mResources)
            list += "  { name = \"" + entry.first + "\", filename = \"/res/" + entry.first + "\" },\n";
        write("packages/default.lua", list + "}\n");
        if (mFileSystem)
            mFileSystem->loadFileLocations();
    }
    void write(const std::string& relative, const std::string& text)
    {
        std::filesystem::create_directories((mPath / relative).parent_path());
        std::ofstream(mPath / relative, std::ios::binary) << text;
    }

    std::filesystem::path mPath;
    std::string mOldRoot;
    std::map<std::string, std::string> mResources;
    std::unique_ptr<VX::FileSystem> mFileSystem;
    std::unique_ptr<VX::ConfigManager> mConfig;
};

// A field owned by its extension, over a FieldData root, with a fixed random seed.
class FieldTest : public ::testing::Test
{
protected:
    FieldTest() { FieldRandom::useFixedSeed(1234u); }
    ~FieldTest() override
    {
        extension.reset();
        FieldRandom::useFixedSeed(std::nullopt);
    }
    // The current player's profile values the field reads and counts.
    ProfileStats::Data& profileData() { return profile.getStats().mData; }

    // Starts the data root and builds the field.
    void makeField()
    {
        data.start();
        extension.reset();
        extension = std::make_unique<BasicGameFieldExtension>();
        extension->loadResources(&tasks);
        field = extension->mGameField;
    }
    // Loads a level text as "test_level_xml" and activates it.
    bool loadLevel(const std::string& xml)
    {
        data.add("test_level_xml", xml);
        const bool loaded = extension->loadLevel("test_level_xml");
        extension->activate();
        return loaded;
    }
    // Runs the appearance to the playing phase (the mode's field appearance goes to 1).
    void appear()
    {
        extension->mGamefieldAlpha = 1.0f;
        for (int frame = 0; frame < 400 && field->mAppearancePhase != 3; ++frame)
            frame_(1.0f / 60.0f);
        ASSERT_EQ(field->mAppearancePhase, 3);
    }
    // Makes a field, loads the level and plays it.
    void play(const std::vector<std::string>& rows, const std::map<char, std::string>& kinds = {})
    {
        if (!field)
            makeField();
        ASSERT_TRUE(loadLevel(levelXml(rows, kinds)));
        appear();
    }
    // One frame as a mode runs it: renderer, field, visuals, the task queue.
    void frame_(float dt)
    {
        extension->update(dt);
        tasks.update(dt);
    }
    void run(float seconds, float dt = 1.0f / 60.0f)
    {
        for (float t = 0.0f; t < seconds; t += dt)
            frame_(dt);
    }
    Chip* chipAt(int column, int row) const
    {
        Cell* cell = field->getCell(column, row);
        return cell ? cell->chip : nullptr;
    }
    // The board as text: rows 1..height, a chip's colour group or '.' for an empty cell.
    std::vector<std::string> board() const
    {
        std::vector<std::string> rows;
        for (int row = 1; row <= field->gridHeight; ++row)
        {
            std::string line;
            for (int column = 0; column < field->gridWidth; ++column)
            {
                const Chip* chip = chipAt(column, row);
                line += chip ? char('0' + chip->mGroup) : '.';
            }
            rows.push_back(line);
        }
        return rows;
    }

    VX::test::ScopedLogCapture log;
    VX::test::ScopedFatalCapture fatal;
    GameProperties profile;
    FieldData data;
    TaskManager tasks;
    std::unique_ptr<BasicGameFieldExtension> extension;
    GameField* field = nullptr;
};

} // namespace fieldtest
