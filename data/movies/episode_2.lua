-- episode_2_video: the firefly marsh opens, four seconds of night water where small gold lights
-- rise one by one around a pale lily. moviegen draws and encodes it; the same recipe always gives
-- the same file.
width = 320
height = 240
fps = 25
seconds = 4
quality = 40
serial = 202
top = { 10, 22, 40 }
bottom = { 20, 58, 62 }
hexes = {
	{ x = 160, y = 170, radius = 40, color = { 188, 220, 206 }, spin = 12, pulse = 0.04 },
	{ x = 104, y = 110, radius = 10, color = { 242, 193, 78 }, spin = 90, pulse = 0.3, start = 0.4 },
	{ x = 214, y = 96, radius = 9, color = { 242, 193, 78 }, spin = -90, pulse = 0.3, start = 0.9 },
	{ x = 150, y = 64, radius = 8, color = { 250, 214, 120 }, spin = 120, pulse = 0.35, start = 1.4 },
	{ x = 252, y = 150, radius = 11, color = { 242, 193, 78 }, spin = -60, pulse = 0.3, start = 1.9 },
	{ x = 66, y = 168, radius = 9, color = { 250, 214, 120 }, spin = 75, pulse = 0.35, start = 2.4 },
}
