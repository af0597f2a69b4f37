#pragma once
// Lookups shared by the game's windows whose widgets are scene widgets.
// Thread: main thread.
#include "core/vector2.h"

namespace AE {
class ISceneNode;
class Marker;
}
namespace VX {
class UIWidget;
}

// The node a scene widget shows; null for a null widget, another kind of widget or one without node.
AE::ISceneNode* getWidgetScene(VX::UIWidget* widget);
// A marker of a scene as loaded: on the nameless holder itself or on its first node; null when
// neither has it (nothing is logged).
AE::Marker* findSceneMarker(AE::ISceneNode* scene, const char* name);
// The pointer in virtual-screen coordinates, where the windows' hover hints look; (-1, -1), off
// every window, without a mouse.
VX::Vector2<float> pointerOnScreen();
