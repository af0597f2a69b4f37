-- The level-end window's panel (profiles/stats_wnd.xml): no title band, the stars fly in up there;
-- 40 units taller than the window's content so its OK button stands inside the rim.
include("../ui/_panel.lua")
width = 600
height = 580
shapes = panel(width, height)
