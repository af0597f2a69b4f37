// Faults: the window system outside the platform, and its type named there.
#include <SDL.h>
#include "core/upward.h"

struct SDL_Window;
