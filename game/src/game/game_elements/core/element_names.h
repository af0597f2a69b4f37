#pragma once
// Names a level file gives an element, checked against what exists: a scene resource, a particle
// effect, a chip behaviour. A name the game does not have gives one "WARNING:" line naming the level
// file, the element type and the key (ElementParameters::warn), and the element goes on without it,
// so that the level stays playable. An empty name means "none" and is silent.
// Thread: as ElementParameters (the level's loading thread, inside its Scope).
#include <cstdint>
#include <string>

namespace AE {
class ISceneNode;
class Marker;
}

namespace ElementParameters {

// The scene resource `name`, loaded for the caller (who owns it); null when empty or unknown.
AE::ISceneNode* scene(const char* key, const std::string& name);
// True when the scene resource `name` loads (checked once for a kind that loads a copy per cell).
bool knownScene(const char* key, const std::string& name);

// The node at `path` below `scene` (AE::findNode); null when the path is empty, silently, or finds
// nothing below a scene, with a WARNING.
AE::ISceneNode* node(const char* key, AE::ISceneNode* scene, const std::string& path);

// The marker `name` of `holder`; null when the holder is null or the name empty, silently, or when
// the holder has no such marker, with a WARNING naming the marker and the node.
AE::Marker* marker(const char* key, const AE::ISceneNode* holder, const std::string& name);

// True when the media lists the texture `name`; false for an empty name (silently) or an unknown
// one (a WARNING), and without a file system (tests: nothing is logged then).
bool knownTexture(const char* key, const std::string& name);

// True when the particle system has the effect `name`, so that a kind may make its copies; false
// for an empty or unknown name, and without a particle system (tests: nothing is logged then).
bool knownEffect(const char* key, const std::string& name);

// The chip behaviour type `name`; 0 (the plain layer every chip carries) when empty, "Plain" or
// unknown.
std::int32_t behaviour(const char* key, const std::string& name);

// One WARNING, naming the reference itself, when a reference the level gave (not empty) found no
// scene (IGameElement::resolveSceneNode, which does not know the key).
void sceneMissing(const std::string& reference);

} // namespace ElementParameters
