/*
 * Asks a scene's root for the marker first, then only its first child, never the other children.
 */
#include "game/game_elements/arcade/marker_holder.h"

#include "animationeditor/scene_node.h"

AE::ISceneNode* markerHolder(AE::ISceneNode* scene, const char* marker)
{
    if (!scene || scene->findMarker(marker) || scene->getChildren().empty())
        return scene;
    AE::ISceneNode* top = scene->getChildren().front();
    return top->findMarker(marker) ? top : scene;
}
