-- The awards window's panel (shell/stat_achiev_rating_wnd.xml): the shared window panel with a title band.
include("../ui/_panel.lua")
width = 1200
height = 840
shapes = panel(width, height, { title = 76 })
