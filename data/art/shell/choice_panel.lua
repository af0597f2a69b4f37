-- The panel of a main menu question with three answers side by side (continue a saved game, start
-- it anew, or not play): wide enough for three button plates and the gaps between them.
include("../ui/_panel.lua")
width = 760
height = 300
shapes = panel(width, height)
