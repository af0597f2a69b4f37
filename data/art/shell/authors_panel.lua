-- The panel of the main menu's authors page, with a title band.
include("../ui/_panel.lua")
width = 640
height = 560
shapes = panel(width, height, { title = 80 })
