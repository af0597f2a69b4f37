// Fault: the modes reach into the menus, a folder of their own layer kept apart from them.
#include "menus/menu.h"
#include "modes/mode.h"
#include "shell/menu.h"
