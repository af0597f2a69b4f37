-- The panel of the message window, drawn with the shared window panel: opaque, since the message
-- may come over another window, which would show through it.
include("../ui/_panel.lua")
width = 560
height = 300
shapes = panel(width, height, { opaque = true })
