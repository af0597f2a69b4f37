#pragma once
// The shipped levels a sweep over levels plays (test_sweeps.h): all of them, or, when sweeps are
// thinned, each level that lists a game element type no level before it in the sweep listed, and
// every level outside the quest and the puzzle (the one level of its mode or variant). The thinned
// sweep still reaches every element type its levels use, in a mode that plays it; each shipped
// level is still started in the thinned build by the level walk and played by the plain player.
// Read through the shipped media's file system (shipped_media.h).
#include "support/shipped_media.h"
#include "test_sweeps.h"

#include <pugixml.hpp>

#include <set>
#include <string>
#include <vector>

namespace game_test {

// The game element types a shipped level lists.
inline std::set<std::string> levelElementTypes(const std::string& level)
{
    const std::string text = resourceText(level);
    pugi::xml_document document;
    document.load_string(text.c_str());
    std::set<std::string> types;
    for (pugi::xml_node element : document.child("GameField").child("GameElements").children("GameElement"))
        types.insert(element.attribute("type").value());
    return types;
}

// A shipped level a mode of its own plays: one outside the quest and the puzzle.
inline bool levelOfItsOwnMode(const std::string& level)
{
    return level.rfind("level_quest_", 0) != 0 && level.rfind("level_puzzle_", 0) != 0;
}

// The thinned share of `levels`; `name` gives a level's resource name.
template <class Level, class Name>
std::vector<Level> thinnedLevels(const std::vector<Level>& levels, Name name)
{
    std::set<std::string> seen;
    std::vector<Level> thinned;
    for (const Level& level : levels) {
        const std::string resource = name(level);
        bool brings = levelOfItsOwnMode(resource);
        for (const std::string& type : levelElementTypes(resource))
            brings = seen.insert(type).second || brings;
        if (brings)
            thinned.push_back(level);
    }
    return thinned;
}

// `levels`, or their thinned share when sweeps are thinned.
template <class Level, class Name>
std::vector<Level> sweptLevels(const std::vector<Level>& levels, Name name)
{
    return VX::test::kThinSweeps ? thinnedLevels(levels, name) : levels;
}

} // namespace game_test
