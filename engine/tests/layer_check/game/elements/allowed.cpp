// Clean: elements may include the field, their own headers and the engine layers they link.
#include "core/upward.h"
#include "elements/goal.h"
#include "field/grid.h"
