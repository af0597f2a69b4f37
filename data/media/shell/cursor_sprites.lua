-- The game's cursor, drawn at the pointer with its tip (the sprite's top-left corner) on it.
cursor = { Image0 = "cursor_image", SrcRect0 = { 0, 0, 32, 32 }, Size = { 32, 32 } }
