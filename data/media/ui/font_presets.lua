-- The UI toolkit's text styles (keys as in font_presets.lua): the rows of the test window's list view.
test_row = { font = "font2_fnt", halign = 1, valign = 1, xcoeff = 0.1, color = { 220, 236, 240, 255 } }
