-- intro_video: the title movie, four seconds of hexagons settling into the board's colours over a
-- dusk gradient. moviegen draws and encodes it; the same recipe always gives the same file.
width = 320
height = 240
fps = 25
seconds = 4
quality = 40
serial = 201
top = { 24, 18, 52 }
bottom = { 92, 40, 84 }
hexes = {
	{ x = 160, y = 120, radius = 46, color = { 236, 180, 64 }, spin = 30, pulse = 0.06 },
	{ x = 84, y = 84, radius = 26, color = { 72, 168, 214 }, spin = -45, start = 0.6 },
	{ x = 236, y = 84, radius = 26, color = { 116, 196, 96 }, spin = 45, start = 1.0 },
	{ x = 84, y = 156, radius = 26, color = { 214, 86, 96 }, spin = 60, start = 1.4 },
	{ x = 236, y = 156, radius = 26, color = { 168, 108, 212 }, spin = -60, start = 1.8 },
}
