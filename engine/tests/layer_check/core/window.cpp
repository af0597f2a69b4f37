// Fault: the window system outside the platform.
#include <SDL.h>
#include "core/upward.h"
