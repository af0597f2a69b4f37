-- The achievement and mode notices' panel (profiles/popup_achievement.xml): the shared window panel,
-- so a notice reads as one of the game's windows.
include("../ui/_panel.lua")
width = 480
height = 160
shapes = panel(width, height, { margin = 10, cut = 18 })
