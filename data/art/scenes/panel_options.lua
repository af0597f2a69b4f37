-- The options window's panel (profiles/options_wnd.xml): the shared window panel with a title band.
include("../ui/_panel.lua")
width = 600
height = 480
shapes = panel(width, height, { title = 80 })
