-- Sprites of the field that the goal elements draw, cut from goal_sheet_image
-- (art/elements/goal_sheet.lua); rectangles are left, top, right, bottom.
-- The streak the comets' ribbons are textured with.
s_aa_test_ribbon_psd = { Image0 = "goal_sheet_image", SrcRect0 = { 416, 96, 512, 128 } }
-- The same streak for the fire helper's balls (tinted red-orange by the fire rush).
s_aa_test_ribbon1_psd = { Image0 = "goal_sheet_image", SrcRect0 = { 416, 96, 512, 128 } }
-- The mark of a chip of the bottle behaviour.
mark_bottle = { Image0 = "goal_sheet_image", SrcRect0 = { 419, 131, 509, 221 } }
-- The chip queue's icon of the current chip, one per chip colour 1 to 6.
s_fish_red = { Image0 = "goal_sheet_image", SrcRect0 = { 96, 256, 160, 320 } }
s_fish_green = { Image0 = "goal_sheet_image", SrcRect0 = { 160, 256, 224, 320 } }
s_fish_blue = { Image0 = "goal_sheet_image", SrcRect0 = { 224, 256, 288, 320 } }
s_fish_wellow = { Image0 = "goal_sheet_image", SrcRect0 = { 288, 256, 352, 320 } }
s_fish_orange = { Image0 = "goal_sheet_image", SrcRect0 = { 352, 256, 416, 320 } }
s_fish_fiolet = { Image0 = "goal_sheet_image", SrcRect0 = { 416, 256, 480, 320 } }
