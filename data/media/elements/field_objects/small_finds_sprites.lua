-- The small finds a level hides on one cell ("SpriteFile" / "SpriteTable" of a small hidden
-- object), cut from field_finds_image (art/elements/field_finds.lua); rectangles are left, top,
-- right, bottom.
small_key = { Image0 = "field_finds_image", SrcRect0 = { 0, 272, 96, 368 } }
small_coin = { Image0 = "field_finds_image", SrcRect0 = { 96, 272, 192, 368 } }
