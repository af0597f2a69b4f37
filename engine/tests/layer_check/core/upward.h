#pragma once
// Fault: core reaches up into render.
#include "render/sprite.h"
#include <vector>
