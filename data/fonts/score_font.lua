-- The glyph texture "score_font_image" and the font of the field's floating score texts ("+N"):
-- a large bold face with only the plus sign and the digits.
texture = "score_font"
padding = 2
-- Level scales: the UI font picks the level nearest the window's scale (1024 x 768 is 1.0).
scales = { 1.0, 1.5, 2.0, 3.0 }

fonts = {
	{ script = "score_font", face = "DejaVuSans-Bold.ttf", size = 30, ranges = { { 43, 43 }, { 48, 57 } } },
}
