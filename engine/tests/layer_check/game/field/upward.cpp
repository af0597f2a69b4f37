// Faults: the field reaches up into the elements and into the top layer.
#include "elements/goal.h"
#include "field/grid.h"
#include "shell/menu.h"
