-- Sprites of the field that the goal elements draw: the streak the comets' ribbons are textured with.
s_aa_test_ribbon_psd = { Image0 = "goal_sheet_image", SrcRect0 = { 96, 416, 128, 512 } }
