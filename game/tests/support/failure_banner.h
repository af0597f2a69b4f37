#pragma once
// Whether a lost level's failure banner is up: the scene of the reason (0 "level_failed_xml",
// 1 "no_more_moves_xml", 2 "time_up_xml"). The scenes are drawn whenever they exist, so what shows
// is the banner's colour.
#include "animationeditor/scene_node.h"
#include "game/game_modes/basic_gamefield_extension/basic_gamefield_extension.h"

#include <cstddef>

namespace game_test {

inline bool failureBannerShows(const BasicGameFieldExtension& extension, int reason)
{
    const AE::ISceneNode* scene = extension.mLevelFailedAnim[std::size_t(reason)].get();
    if (!scene || !scene->isEnabled() || scene->getChildren().empty())
        return false;
    const AE::ISceneNode* banner = scene->getChildren().front();
    return banner->isEnabled() && banner->getColor().a() > 200;
}

} // namespace game_test
