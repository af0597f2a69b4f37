// Clean: the top layer includes every layer below it.
#include "elements/goal.h"
#include "field/grid.h"
#include "shell/menu.h"
