#pragma once
// Elements fade with the field: the owner extension's field visibility (0..1; the field fades out
// behind the preview and while a level loads) multiplies the alpha of every scene, effect and
// ribbon an element shows over the field, their red, green and blue kept.
// Thread: main thread.
#include "core/color.h"

namespace AE {
class ISceneNode;
}
namespace VX {
class ParticleFX;
}
class ElementHost;

// The owner's field visibility; 1 without an owner.
float fieldVisibility(const ElementHost* owner);
// The node's own colour becomes `tint` with its alpha times `visibility` (clamped to 0..1); its
// world colour follows from its parent's. Null is ignored.
void tintNode(AE::ISceneNode* node, VX::Color tint, float visibility);
// The node keeps its own red, green and blue and takes `visibility` (clamped) as its alpha.
void fadeNode(AE::ISceneNode* node, float visibility);
// Every emitter of the effect draws with `visibility` as its alpha. Null is ignored.
void fadeEffect(VX::ParticleFX* effect, float visibility);
// Every emitter of the effect draws its particles at the effect's position. Null is ignored.
void drawEffect(VX::ParticleFX* effect);
