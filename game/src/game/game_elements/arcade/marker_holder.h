#pragma once
// A scene file's markers belong to its objects, not to the root the loader makes above them: the
// node of a loaded scene that holds a marker is the root when it has it, else its first top object.
// Thread: any, on a scene the caller owns.
namespace AE {
class ISceneNode;
}

// The root or its first child holding the marker; the root when neither does; null without a scene.
AE::ISceneNode* markerHolder(AE::ISceneNode* scene, const char* marker);
