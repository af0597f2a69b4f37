-- The burning chips tutorial's hint box (media/elements/training_hint.xml), the window panel at
-- the size of two lines of hint text.
include("../../ui/_panel.lua")
width = 400
height = 190
shapes = panel(width, height)
