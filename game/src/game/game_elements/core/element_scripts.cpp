/*
 * Keeps one global, non-owning pointer, null until an installer sets it.
 */
#include "game/game_elements/core/element_scripts.h"

namespace {

ElementScripts* gScripts = nullptr;

} // namespace

void setElementScripts(ElementScripts* scripts) { gScripts = scripts; }

ElementScripts* getElementScripts() { return gScripts; }
