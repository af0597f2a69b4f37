#pragma once
// Every level a player can reach, found the way the modes find them (the quest's episodes, the
// puzzle's stages, the endless variants and the relax garden), each with the scene its mode shows
// behind it.
#include "game/game_modes/puzzle/puzzle_game_mode_state.h"
#include "game/game_modes/puzzle/puzzle_properties.h"
#include "game/game_modes/quest/quest_game_mode_state.h"
#include "game/game_modes/quest/quest_properties.h"
#include "game/game_modes/unlimited_mode/unlimited_game_mode_state.h"
#include "support/shipped_media.h"

#include <pugixml.hpp>

#include <string>
#include <vector>

namespace game_test {

struct Reachable
{
    std::string level;
    std::string back; // the scene its mode shows behind it
};

inline std::vector<Reachable> reachableLevels()
{
    std::vector<Reachable> levels;
    QuestProperties quest;
    quest.loadConfig("quest_config_xml");
    for (const auto& episode : quest.getEpisodes()) {
        pugi::xml_document document;
        const std::string text = resourceText("quest_episode_" + std::to_string(episode->mIndex + 1) + "_xml");
        document.load_string(text.c_str());
        const std::string back = document.child("Scene").attribute("file").value();
        for (int level = 0; quest.getLevel(episode->mIndex, level); ++level)
            levels.push_back({QuestGameModeState::levelResourceName(episode->mIndex, level), back});
    }
    PuzzleProperties puzzle;
    puzzle.loadConfig("puzzle_config_xml");
    for (int stage = 0; stage < puzzle.getStageCount(); ++stage)
        for (std::size_t level = 0; level < puzzle.mStages[std::size_t(stage)].levels.size(); ++level)
            levels.push_back({PuzzleGameModeState::levelResourceName(stage, int(level)),
                              puzzle.mStages[std::size_t(stage)].backScene});
    for (const auto& variant : UnlimitedGameModeState::kVariants)
        levels.push_back({variant.level, variant.background});
    levels.push_back({"relax_level_xml", "back_5_xml"});
    return levels;
}

} // namespace game_test
