/*
 * Adds the endless modes' in-game menu once the base resources are loaded, and unloads when
 * destroyed.
 */
#include "game/game_modes/relax_mode/relax_gamefield_extension.h"

#include "game/game_modes/unlimited_mode/endless_modes.h"

RelaxGamefieldExtension::~RelaxGamefieldExtension() { unloadResources(); }

void RelaxGamefieldExtension::loadResources(TaskManager* tasks)
{
    BasicGameFieldExtension::loadResources(tasks);
    loadEndlessGameMenu(*this);
}
