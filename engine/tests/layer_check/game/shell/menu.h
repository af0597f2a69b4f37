#pragma once
// A header of the top layer, whose folder is the game root itself.
