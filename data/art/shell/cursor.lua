-- The game's cursor: a gold arrow with a dark rim, its tip at the top-left corner (the hot spot).
width = 32
height = 32

shapes = {
	{ kind = "polygon", points = { 2, 2, 2, 26, 8, 20, 13, 30, 17, 28, 12, 18, 21, 18 },
	  fill = { linear = { 2, 2, 18, 28 },
	           stops = { { 0, 255, 226, 140, 255 }, { 1, 242, 193, 78, 255 } } },
	  stroke = { 16, 32, 42, 255 }, lineWidth = 2 },
}
