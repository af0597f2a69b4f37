#include "game/window_scene.h"

#include "animationeditor/scene_node.h"
#include "ui/ui_scene_node.h"

AE::ISceneNode* getWidgetScene(VX::UIWidget* widget)
{
    auto* sceneWidget = dynamic_cast<VX::UISceneNode*>(widget);
    return sceneWidget ? sceneWidget->getSceneNode() : nullptr;
}

AE::Marker* findSceneMarker(AE::ISceneNode* scene, const char* name)
{
    if (!scene)
        return nullptr;
    if (AE::Marker* marker = scene->findMarker(name))
        return marker;
    return scene->getChildren().empty() ? nullptr : scene->getChildren().front()->findMarker(name);
}
