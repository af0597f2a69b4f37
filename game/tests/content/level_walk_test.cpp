// Every level a player can reach, found the way the modes find them (the quest's episodes, the
// puzzle's stages, the endless variants and the relax garden): each loads over its mode's back scene
// without an "ERROR" or "WARNING" line, every chip it names is a prototype the chip table defines,
// and together they use every element kind the factory can build.
#include "game_elements/goal_level_support.h"
#include "reachable_levels.h"

#include "core/file.h"
#include "core/lua_script.h"
#include "game/game_elements/core/game_element_factory.h"
#include "support/kept_textures.h"
#include "support/swept_levels.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using game_test::Reachable;
using game_test::reachableLevels;
using game_test::resourceText;

// The prototypes chip_prototypes.lua defines, each with its colour variants ("Simple", whose
// innermost behaviour has MultipleColors 6, gives Simple_1 to Simple_6; one without colours gives
// its "_1").
std::set<std::string> chipPrototypes()
{
    std::set<std::string> names;
    LuaScript script;
    EXPECT_TRUE(script.loadScript("chip_prototypes_lua", "default"));
    lua_State* L = script.getState();
    lua_getglobal(L, "ChipPrototypes");
    EXPECT_TRUE(lua_istable(L, -1)) << "no ChipPrototypes table";
    for (int i = 1; lua_istable(L, -1) && i <= int(lua_objlen(L, -1)); ++i) {
        lua_rawgeti(L, -1, i);
        lua_getfield(L, -1, "Name");
        const std::string name = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        // The colours come from the innermost behaviour.
        lua_getfield(L, -1, "Behavior");
        lua_rawgeti(L, -1, 1);
        lua_getfield(L, -1, "MultipleColors");
        const int colours = int(lua_tonumber(L, -1));
        lua_pop(L, 4);
        names.insert(name);
        // A prototype without colours is still one variant, "_1", as the chip manager names it.
        for (int colour = 1; colour <= std::max(colours, 1); ++colour)
            names.insert(name + "_" + std::to_string(colour));
    }
    lua_pop(L, 1);
    return names;
}

// Kinds the factory builds that no level of ours places yet. A kind on this list that a reachable
// level uses fails the walk too: take it off then.
const std::set<std::string> kWaitingForALevel = {
};

using LevelWalk = game_test::LevelAfterLevel;

TEST_F(LevelWalk, EveryReachableLevelLoadsQuietlyWithKnownChipsAndTogetherTheyUseEveryKind)
{
    const std::vector<Reachable> levels = reachableLevels();
    ASSERT_GE(levels.size(), 30u + 48u + 5u) << "three quest episodes, six puzzle stages, the endless levels";
    const std::set<std::string> prototypes = chipPrototypes();
    ASSERT_TRUE(prototypes.count("Simple_6"));
    std::set<std::string> used;
    for (const Reachable& reachable : levels) {
        SCOPED_TRACE(reachable.level);
        const std::string text = resourceText(reachable.level);
        ASSERT_FALSE(text.empty()) << "not listed";
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(text.c_str()));
        const pugi::xml_node field = document.child("GameField");
        for (const pugi::xpath_node& chip : field.select_nodes("AvailableChips/chip | Chips/Chip")) {
            const std::string name = chip.node().attribute("prototype").value();
            EXPECT_TRUE(name == "Random" || prototypes.count(name)) << "chip prototype " << name;
        }
        for (pugi::xml_node element : field.child("GameElements").children("GameElement"))
            used.insert(element.attribute("type").value());

        const std::size_t before = log.lines().size();
        ASSERT_NO_FATAL_FAILURE(useBackScene(reachable.back.c_str()));
        ASSERT_NO_FATAL_FAILURE(start(reachable.level, true, 1.0f));
        kept.keep();
        const std::vector<std::string> lines = log.lines();
        for (std::size_t i = before; i < lines.size(); ++i) {
            EXPECT_NE(lines[i].rfind("ERROR", 0), 0u) << lines[i];
            EXPECT_NE(lines[i].rfind("WARNING", 0), 0u) << lines[i];
        }
        acceptLog();
    }
    // A kind is used when any of its rows is: a row's kind is its name without a trailing count
    // ("HitElemets1".."3" build one, two or three hit elements of one kind).
    auto kind = [](std::string type) {
        while (!type.empty() && type.back() >= '0' && type.back() <= '9')
            type.pop_back();
        return type;
    };
    std::set<std::string> usedKinds;
    for (const std::string& type : used)
        usedKinds.insert(kind(type));
    for (const GameElementType& row : gameElementTypes()) {
        if (!row.create)
            continue;
        if (kWaitingForALevel.count(row.type))
            EXPECT_FALSE(usedKinds.count(kind(row.type))) << row.type << " has a level now: take it off the waiting list";
        else
            EXPECT_TRUE(usedKinds.count(kind(row.type))) << row.type << " is in no level a player reaches";
    }
}

using SweptLevels = game_test::ShippedMediaTest;

// The thinned share of the walk a slow build's sweeps play is shorter, and still lists every element
// type the whole walk lists and every level of a mode of its own.
TEST_F(SweptLevels, TheThinnedShareReachesEveryElementTypeAndModeOfTheWalk)
{
    const std::vector<Reachable> levels = reachableLevels();
    const std::vector<Reachable> thinned =
        game_test::thinnedLevels(levels, [](const Reachable& level) { return level.level; });
    EXPECT_LT(thinned.size(), levels.size());
    std::set<std::string> listed, reached, thinnedNames;
    for (const Reachable& level : levels) {
        const std::set<std::string> types = game_test::levelElementTypes(level.level);
        listed.insert(types.begin(), types.end());
    }
    for (const Reachable& level : thinned) {
        const std::set<std::string> types = game_test::levelElementTypes(level.level);
        reached.insert(types.begin(), types.end());
        thinnedNames.insert(level.level);
    }
    EXPECT_GT(listed.size(), 40u) << "the levels' element types were read";
    EXPECT_EQ(reached, listed);
    for (const Reachable& level : levels)
        if (game_test::levelOfItsOwnMode(level.level)) {
            EXPECT_TRUE(thinnedNames.count(level.level)) << level.level;
        }
}

} // namespace
