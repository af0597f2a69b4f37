-- The panel of the UI test window, drawn with the shared window panel.
include("_panel.lua")
width = 760
height = 640
shapes = panel(width, height, { title = 72 })
