-- The glyph texture "font2_image" and the fonts drawn from it. fontbake renders each font with
-- FreeType from a DejaVu face (fonts-dejavu-core) and writes fonts/<script>.fnt plus one PNG per
-- level: fonts/font2.png, fonts/font2_mip1.png ...
texture = "font2"
padding = 2
-- Level scales: the UI font picks the level nearest the window's scale (1024 x 768 is 1.0).
scales = { 1.0, 1.5, 2.0, 3.0 }

local localized = { "media/localization/en/strings.xml" }

fonts = {
	-- The loading screen's font; lines are drawn 20 px apart, so it stays below that.
	{ script = "system_font", face = "DejaVuSans.ttf", size = 14, levels = 1,
	  ranges = { { 32, 126 } }, texts = localized },
	-- The game's font for numbers and the UI.
	{ script = "font2", face = "DejaVuSans-Bold.ttf", size = 20,
	  ranges = { { 32, 126 } }, texts = localized },
}
