-- The panel of the main menu's profiles window, with a title band.
include("../ui/_panel.lua")
width = 600
height = 660
shapes = panel(width, height, { title = 80 })
