/*
 * Stateless lookups that check each step and answer null, or an off-screen point, when something
 * is absent.
 */
#include "game/window_scene.h"

#include "animationeditor/scene_node.h"
#include "input/input_manager.h"
#include "input/mouse_device.h"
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
    // Only the first child is tried, so a marker under a later sibling is not found here.
    return scene->getChildren().empty() ? nullptr : scene->getChildren().front()->findMarker(name);
}

VX::Vector2<float> pointerOnScreen()
{
    auto* input = VX::InputManager::getSingletonPtr();
    VX::MouseDevice* mouse = input ? input->getMouse() : nullptr;
    // Callers need no null check: negative coordinates hit no window.
    if (!mouse)
        return VX::Vector2<float>(-1.0f, -1.0f);
    std::int32_t x = 0, y = 0;
    mouse->getVirtualPosition(x, y);
    return VX::Vector2<float>(float(x), float(y));
}
