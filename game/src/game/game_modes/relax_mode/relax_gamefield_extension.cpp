#include "game/game_modes/relax_mode/relax_gamefield_extension.h"

RelaxGamefieldExtension::~RelaxGamefieldExtension() { unloadResources(); }

void RelaxGamefieldExtension::loadResources(TaskManager* tasks) { BasicGameFieldExtension::loadResources(tasks); }
