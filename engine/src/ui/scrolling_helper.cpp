/*
 * Moves a control from its present state to the next by playing the marker named after both, new
 * state first, and stores the new state in the caller's variable.
 */
#include "ui/scrolling_helper.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "ui/ui_scene_list_item.h"

#include <string>

namespace VX {

void setControlState(AE::ISceneNode* node, std::int32_t& state, std::int32_t next, bool rewind)
{
    if (next == state)
        return;
    node->stopMarkers(false, rewind);
    const std::string name = std::string(sceneStateName(next)) + ">" + sceneStateName(state);
    if (AE::Marker* marker = node->findMarker(name))
        marker->play(true);
    state = next;
}

} // namespace VX
