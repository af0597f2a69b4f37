#pragma once
// The shipped levels with a goal by their media names, and what a player has on reaching one. Free
// of the test framework: the level checker's player starts a level as the level tests do.
#include "core/file_system.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace goal_test {

// The shipped levels with a goal: the quest's three episodes and the puzzle's six stages.
inline std::vector<std::string> goalLevelNames()
{
    std::vector<std::string> names;
    for (int episode = 1; episode <= 3; ++episode)
        for (int level = 1; level <= 10; ++level)
            names.push_back("level_quest_" + std::to_string(episode) + "_" + std::to_string(level) + "_xml");
    for (int stage = 1; stage <= 6; ++stage)
        for (int level = 1; level <= 8; ++level)
            names.push_back("level_puzzle_" + std::to_string(stage) + "_" + std::to_string(level) + "_xml");
    return names;
}

// The bonus chips a player makes on reaching the level: the highest "Bonus type" a tutorial of the
// puzzle levels before it gave (the profile keeps it); none in the quest, which teaches none.
// `media`: the media folder, ending in '/'; `unread` hears of an earlier level that does not read.
inline int bonusLevelOnReaching(const std::string& level, const std::string& media,
                                const std::function<void(const std::string&)>& unread = {})
{
    int stage = 0, number = 0;
    if (std::sscanf(level.c_str(), "level_puzzle_%d_%d_xml", &stage, &number) != 2)
        return 0;
    int bonus = 0;
    for (int s = 1; s <= stage; ++s)
        for (int n = 1; n <= 8 && (s < stage || n < number); ++n)
        {
            const std::string earlier = "level_puzzle_" + std::to_string(s) + "_" + std::to_string(n) + "_xml";
            const std::string path = VX::FileSystem::getSingleton()->getFilePath("default", earlier);
            pugi::xml_document document;
            if (path.empty() || !document.load_file((media + path.substr(1)).c_str()))
            {
                if (unread)
                    unread(earlier);
                continue;
            }
            for (const pugi::xpath_node& type : document.select_nodes(
                     "//GameElement[@type='BurningChipsTrainingGameElement']/Parameter[@name='Bonus type']/Value"))
                bonus = std::max(bonus, type.node().attribute("v").as_int());
        }
    return bonus;
}

} // namespace goal_test
