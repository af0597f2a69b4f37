-- The relax mode's rank notice panel (relax/popup_rank.xml): the shared window panel, narrower than
-- the achievement notice's.
include("../ui/_panel.lua")
width = 400
height = 160
shapes = panel(width, height, { margin = 10, cut = 18 })
