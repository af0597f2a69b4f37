// Clean: render may include core, its own headers and system headers.
#include "core/upward.h"
#include "render/sprite.h"
#include "sprite_local.h"
#include <string>
