-- The main menu's backdrop: deep teal to indigo with a soft light spot, drawn stretched over the
-- whole screen.
width = 512
height = 512

shapes = {
	{ kind = "rect", x = 0, y = 0, w = 512, h = 512,
	  fill = { linear = { 0, 0, 512, 512 },
	           stops = { { 0, 14, 59, 67, 255 }, { 1, 27, 31, 74, 255 } } } },
	{ kind = "circle", center = { 300, 200 }, radius = 260,
	  fill = { radial = { 300, 200, 0, 300, 200, 260 },
	           stops = { { 0, 159, 216, 224, 40 }, { 1, 159, 216, 224, 0 } } } },
}
