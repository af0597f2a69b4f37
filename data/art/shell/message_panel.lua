-- The panel of the message window, drawn with the shared window panel.
include("../ui/_panel.lua")
width = 560
height = 300
shapes = panel(width, height)
