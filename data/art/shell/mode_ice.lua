-- The locked look of a game-mode tile: pale frost over the tile with a few light streaks.
include("_mode_tile.lua")
width = tileWidth
height = tileHeight
shapes = {
	{ kind = "polygon", points = tileOutline(0),
	  fill = { linear = { 0, 0, tileWidth, tileHeight }, stops = { { 0, 200, 232, 246, 170 }, { 1, 150, 196, 222, 150 } } } },
	{ kind = "polygon", points = { 40, 30, 70, 30, 30, 120, 0 + 14, 120 }, fill = { 255, 255, 255, 60 } },
	{ kind = "polygon", points = { 90, 30, 104, 30, 64, 120, 50, 120 }, fill = { 255, 255, 255, 45 } },
	{ kind = "polygon", points = { 200, 30, 236, 30, 196, 120, 160, 120 }, fill = { 255, 255, 255, 40 } },
	{ kind = "polygon", points = tileOutline(0), stroke = { 230, 246, 255, 230 }, lineWidth = 2 },
}
