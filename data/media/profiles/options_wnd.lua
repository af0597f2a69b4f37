-- The options window: a scene widget (options_wnd.xml: panel, captions, the bars' glows and the
-- check shines) with the two volume bars, the full-screen and cursor boxes, the authors button and
-- OK, centred on the 1280 x 960 screen. The code places each bar on its scene node. The cursor box
-- reads "system cursor": checked means the game's own cursor is off. The main menu puts its authors
-- page in the window's place and the window back after it; in a level the authors button does nothing.

--#include "ui_widgets.lua"
local ui = uiWidgets()

-- The box "btn" on a holder that the code places.
local function checkBox(holder, y)
	return ui.shown { id = holder, class = "UIWidget", position = { 240, y }, childs = { ui.checkBox("btn", nil, nil, holder) } }
end

local function button(id, x, caption, command)
	return ui.button(id, x, 396, caption, command)
end

OptionsWindow = ui.sceneWindow("OptionsWindow", "options_wnd_scene_xml", 340, 240, {
	ui.progressBar("musicProgressBar", 240, 110),
	ui.progressBar("soundsProgressBar", 240, 110),
	checkBox("full_screen_checkbox", 250),
	checkBox("custom_cursor_checkbox", 320),
	button("authors", 60, "#OPTIONS_AUTHORS", "btnAuthorsPressed"),
	button("ok", 340, "#OPTIONS_OK", "btnOkPressed"),
})
