-- The panel of the main menu's questions (leave the game, continue a saved game).
include("../ui/_panel.lua")
width = 600
height = 300
shapes = panel(width, height)
