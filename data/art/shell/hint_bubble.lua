-- The hover hint under a game-mode tile: a small panel without studs.
include("../ui/_panel.lua")
width = 340
height = 112
shapes = panel(width, height, { margin = 8, cut = 14, studs = false })
