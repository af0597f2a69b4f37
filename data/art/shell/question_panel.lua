-- The panel of the short questions and notices over the menus and levels (leave the game, a new
-- player's name, the game menu).
include("../ui/_panel.lua")
width = 600
height = 300
shapes = panel(width, height)
