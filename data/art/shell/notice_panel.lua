-- The panel of the notices and questions that come over another dialog (a name taken or empty,
-- the last player, delete a player): opaque, so the dialog beneath does not show through.
include("../ui/_panel.lua")
width = 600
height = 300
shapes = panel(width, height, { opaque = true })
