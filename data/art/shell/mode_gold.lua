-- The gold frame of a game mode the player has finished.
include("_mode_tile.lua")
width = tileWidth
height = tileHeight
shapes = {
	{ kind = "polygon", points = tileOutline(1), stroke = { 242, 193, 78, 255 }, lineWidth = 4 },
	{ kind = "polygon", points = tileOutline(6), stroke = { 255, 232, 160, 140 }, lineWidth = 1 },
}
