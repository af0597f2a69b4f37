-- The small help window that opens when a level starts: a scene widget (help_wnd_small.xml, which
-- shows the level's hint) of 640 x 440 and the button that starts the level.

--#include "ui_widgets.lua"
local ui = uiWidgets()

-- It fades in and out where it stands.
HelpWndSmall = ui.sceneWindow("HelpWndSmall", "help_wnd_small_scene_xml", 320, 260, {
	ui.button("start", 220, 366, "#HINT_START", "closeSmallHelpWndBtnPressed"),
})
HelpWndSmall.states = { ui.idle("HelpWndSmall"), ui.hiding("HelpWndSmall") }
