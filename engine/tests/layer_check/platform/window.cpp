// Clean: only the platform includes the window system.
#include <SDL.h>
#include <GL/gl.h>
