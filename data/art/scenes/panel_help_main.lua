-- The in-game help window's panel (profiles/hint_window.xml): the shared window panel with a title band.
include("../ui/_panel.lua")
width = 880
height = 620
shapes = panel(width, height, { title = 72 })
