-- The in-game help windows.
-- HintWindow: a scene widget (hint_window.xml) of 880 x 620 with four page widgets "dummy1".."dummy4"
-- (each takes over its empty place in the scene until the code gives it its page), the page
-- buttons "btnHint1", "btnHint2", "btnHint4", "btnHint5" (scene widgets on the tabs of the scene,
-- each with the button "btn"), scrolling left and right, and the close button (the in-game
-- interface's command "btnCloseHintPressed").

--#include "ui_widgets.lua"
local ui = uiWidgets()
local shown = ui.shown

-- A button of the shared look whose plate darkens while it is disabled.
local function button(id, x, y, caption, command)
	return ui.button(id, x, y, caption, command, ui.dimmed(id, { 90, 96, 104, 255 }, 0.1))
end

local function page(n)
	return shown { id = "dummy" .. n, class = "UISceneNode", scene = "@parent/root/page" .. n, position = { 40, 80 } }
end

local function pageButton(holder, tab, x, caption, pageNumber)
	return shown {
		id = holder, class = "UISceneNode", scene = "@parent/root/" .. tab, position = { x, 466 },
		childs = { button("btn", 0, 0, caption, "hintBtnPressed:" .. pageNumber) },
	}
end

HintWindow = ui.sceneWindow("HintWindow", "hint_window_scene_xml", 200, 160, {
	page(1), page(2), page(3), page(4),
	pageButton("btnHint1", "tab_1", 40, "#HINT_TAB_LEVEL", 1),
	pageButton("btnHint2", "tab_2", 240, "#HINT_TAB_FIRE", 2),
	pageButton("btnHint4", "tab_4", 440, "#HINT_TAB_COMBO", 3),
	pageButton("btnHint5", "tab_5", 640, "#HINT_TAB_BONUS", 4),
	button("scrollLeft", 40, 546, "<", "scrollLeftPressed"),
	button("close", 340, 546, "#HINT_CLOSE", "btnCloseHintPressed"),
	button("scrollRight", 640, 546, ">", "scrollRightPressed"),
})
