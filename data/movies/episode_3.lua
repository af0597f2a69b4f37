-- episode_3_video: the frozen mill opens, four seconds of a cold dawn where the mill's wheel turns
-- slowly in the middle and ice flakes settle around it. moviegen draws and encodes it; the same
-- recipe always gives the same file.
width = 320
height = 240
fps = 25
seconds = 4
quality = 40
serial = 203
top = { 27, 31, 74 }
bottom = { 120, 170, 196 }
hexes = {
	{ x = 160, y = 128, radius = 52, color = { 150, 104, 66 }, spin = 20 },
	{ x = 160, y = 128, radius = 22, color = { 214, 236, 244 }, spin = -40, start = 0.5 },
	{ x = 72, y = 70, radius = 14, color = { 200, 230, 244 }, spin = 30, start = 1.0 },
	{ x = 250, y = 78, radius = 12, color = { 200, 230, 244 }, spin = -30, start = 1.5 },
	{ x = 90, y = 196, radius = 16, color = { 159, 216, 224 }, spin = 25, start = 2.0 },
	{ x = 236, y = 190, radius = 13, color = { 159, 216, 224 }, spin = -25, start = 2.5 },
}
