-- The amulet, wind and window sprites, cut from field_charms_image (art/elements/field_charms.lua);
-- rectangles are left, top, right, bottom.
amulet_mark = { Image0 = "field_charms_image", SrcRect0 = { 3, 3, 93, 93 } }
flurn_tuft = { Image0 = "field_charms_image", SrcRect0 = { 99, 3, 189, 93 } }
frost_block = { Image0 = "field_charms_image", SrcRect0 = { 195, 3, 285, 93 } }
window_frame = { Image0 = "field_charms_image", SrcRect0 = { 288, 0, 480, 192 } }
shutter = { Image0 = "field_charms_image", SrcRect0 = { 3, 99, 93, 189 } }
pick_spark = { Image0 = "field_charms_image", SrcRect0 = { 100, 100, 188, 188 } }
