-- A game-mode button of the main menu's mode page: the shared window panel at tile size.
include("../ui/_panel.lua")
include("_mode_tile.lua")
width = tileWidth
height = tileHeight
shapes = panel(width, height, { margin = tileMargin, cut = tileCut, studs = false })
