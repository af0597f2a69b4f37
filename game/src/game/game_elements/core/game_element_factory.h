#pragma once
// The one table of level-file element types: the 68 type texts, compared exactly, in their fixed
// order, each with the function that builds its class. A type whose class is not built yet has no
// function: it is logged and skipped exactly like an unknown type, never replaced by a stand-in.
#include <span>
#include <string>

class ElementHost;
class GameElementsManager;
class IGameElement;

using CreateGameElement = IGameElement* (*)(GameElementsManager* manager, ElementHost* owner);

struct GameElementType {
    const char* type;
    CreateGameElement create; // null while the class does not exist
};

std::span<const GameElementType> gameElementTypes();
