#pragma once
// The scene a shipped level's mode shows behind it, by the level's resource name: a quest level's
// episode background (its episode file's "Scene"@file), a puzzle level's stage background (the
// puzzle configuration's "backScene"); empty for any other level. A level's "@back" references
// name nodes of that scene, so a test that starts every shipped level starts each over it.
#include "animationeditor/scene_loader.h"
#include "animationeditor/scene_node.h"
#include "core/file.h"
#include "core/file_system.h"
#include "game/game_modes/puzzle/puzzle_properties.h"
#include "support/shipped_media.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace game_test {

inline std::string modeBackSceneOf(const std::string& level)
{
    int group = 0;
    int number = 0;
    if (std::sscanf(level.c_str(), "level_quest_%d_%d_xml", &group, &number) == 2) {
        const std::string text = resourceText("quest_episode_" + std::to_string(group) + "_xml");
        if (text.empty())
            return {};
        pugi::xml_document document;
        document.load_string(text.c_str());
        return document.child("Scene").attribute("file").value();
    }
    if (std::sscanf(level.c_str(), "level_puzzle_%d_%d_xml", &group, &number) == 2) {
        PuzzleProperties puzzle;
        puzzle.loadConfig("puzzle_config_xml");
        return group >= 1 && group <= puzzle.getStageCount() ? puzzle.mStages[std::size_t(group - 1)].backScene
                                                             : std::string();
    }
    return {};
}

// Loads the level's mode background into `back` (emptied for a level without one); false when the
// background is named but does not load.
inline bool loadModeBackScene(const std::string& level, std::unique_ptr<AE::ISceneNode>& back)
{
    const std::string name = modeBackSceneOf(level);
    back.reset(name.empty() ? nullptr : AE::loadScene(name.c_str()));
    return name.empty() || back != nullptr;
}

} // namespace game_test
