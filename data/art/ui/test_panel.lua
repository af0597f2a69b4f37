-- The panel of the UI test window, drawn with the shared window panel.
include("_panel.lua")
width = 1200
height = 820
shapes = panel(width, height, { title = 72 })
