/*
 * Kept out of the header, which therefore needs no include of the manager.
 */
#include "game/game_elements/core/element_host.h"

#include "game/game_elements/core/game_elements_manager.h"

std::unique_ptr<FieldElements> ElementHost::createElements() { return std::make_unique<GameElementsManager>(this); }
