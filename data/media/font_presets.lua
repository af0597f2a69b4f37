-- Text styles: one table per preset. Keys: halign, valign (0 left/top, 1 centre, 2 right/bottom),
-- xcoeff, ycoeff (letter and line spacing factors), wordWrap (a number, non-zero wraps),
-- color {r, g, b, a} and font (a font resource).
movie_skip = { font = "font2_fnt", xcoeff = 0.2, color = { 255, 236, 190, 255 } }
movie_subtitles = { font = "font2_fnt", halign = 1, valign = 1, xcoeff = 0.1, ycoeff = 0.2, wordWrap = 1,
	color = { 255, 255, 255, 255 } }
-- Scene texts: captions under animations (the loading scene's "Loading").
scene_caption = { font = "font2_fnt", halign = 1, valign = 1, xcoeff = 0.2, color = { 159, 216, 224, 255 } }
