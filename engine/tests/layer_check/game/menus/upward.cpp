// Fault: the menus reach into the modes, a folder of their own layer kept apart from them.
#include "menus/menu.h"
#include "modes/mode.h"
#include "shell/menu.h"
