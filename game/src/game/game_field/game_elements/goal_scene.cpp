/*
 * Null-tolerant helpers that fade a goal display's nodes and switch its warning node on and off.
 */
#include "game/game_field/game_elements/goal_scene.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "core/color.h"

#include <algorithm>
#include <cstdint>

namespace goal_scene {

void setAlpha(AE::ISceneNode* node, float alpha)
{
    if (!node)
        return;
    const VX::Color own = node->getColor();
    // Clamping comes before the cast because a value outside the byte's range would not convert
    // properly; 0.5 gives 127.5, cut to 127.
    const auto byte = static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
    node->setColor(VX::Color::fromBytes(own.r(), own.g(), own.b(), byte));
}

void showWarning(AE::ISceneNode* warning)
{
    if (!warning)
        return;
    warning->setEnabled(true);
    if (AE::Marker* marker = warning->findMarker("warning"))
        marker->play(true);
}

void hideWarning(AE::ISceneNode* warning, bool withChildren)
{
    if (!warning)
        return;
    warning->setEnabled(false);
    if (withChildren)
        warning->disableChildren();
    warning->stop(true);
}

} // namespace goal_scene
