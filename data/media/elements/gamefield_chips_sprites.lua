-- Sprites of the field that the goal elements draw, cut from goal_sheet_image
-- (art/elements/goal_sheet.lua); rectangles are left, top, right, bottom.
-- The streak the comets' ribbons are textured with.
s_aa_test_ribbon_psd = { Image0 = "goal_sheet_image", SrcRect0 = { 416, 96, 512, 128 } }
-- The mark of a chip of the bottle behaviour.
mark_bottle = { Image0 = "goal_sheet_image", SrcRect0 = { 419, 131, 509, 221 } }
