-- The panel of the small help at a level's start (profiles/help_wnd_small.xml), with a title band.
include("../ui/_panel.lua")
width = 640
height = 440
shapes = panel(width, height, { title = 64 })
