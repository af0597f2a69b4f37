-- The in-game help windows.
-- HintWindow: a scene widget (hint_window.xml) of 880 x 620 with four page widgets "dummy1".."dummy4"
-- (each takes over its empty place in the scene until the code gives it its page), the page
-- buttons "btnHint1", "btnHint2", "btnHint4", "btnHint5" (scene widgets on the tabs of the scene,
-- each with the button "btn"), scrolling left and right, and the close button (the in-game
-- interface's command "btnCloseHintPressed").
-- A loaded widget starts hidden (transparency 0) and is seen once one of its own states brings
-- it back, so every widget here has an "onIdle" state.

local function idle(id, ...)
	return { id = "onIdle", propertyChanges = {
		{ target = id, property = "transparency", value = 1, duration = 0.2 }, ... } }
end

local function shown(widget)
	widget.states = widget.states or { idle(widget.id) }
	return widget
end

local function button(id, x, y, caption, command)
	return {
		id = id, class = "UIButton", position = { x, y }, text = caption, font = "font2_fnt",
		color = { 236, 246, 248, 255 },
		childs = { shown { id = id .. "_face", class = "UISprite", imagename = "ui_sprites_lua", tablename = "Button" } },
		states = {
			idle(id, { target = id, property = "offset", value = { 0, 0 }, duration = 0.1 },
			     { target = id .. "_face", property = "color", value = { 200, 214, 220, 255 }, duration = 0.15 }),
			{ id = "onSelect", propertyChanges = {
				{ target = id .. "_face", property = "color", value = { 255, 255, 255, 255 }, duration = 0.15 } } },
			{ id = "onPress", propertyChanges = {
				{ target = id, property = "offset", value = { 0, 3 }, duration = 0.05 },
				{ target = id .. "_face", property = "color", value = { 170, 188, 196, 255 }, duration = 0.05 } } },
			{ id = "onDisable", propertyChanges = {
				{ target = id .. "_face", property = "color", value = { 90, 96, 104, 255 }, duration = 0.1 } } },
		},
		events = { { element = id, slot = "clicked", command = command } },
	}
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

HintWindow = {
	id = "HintWindow", class = "UISceneNode", scene = "hint_window_scene_xml", position = { 200, 160 },
	modal = 1, hideStateDuration = 0.2,
	childs = {
		page(1), page(2), page(3), page(4),
		pageButton("btnHint1", "tab_1", 40, "#HINT_TAB_LEVEL", 1),
		pageButton("btnHint2", "tab_2", 240, "#HINT_TAB_FIRE", 2),
		pageButton("btnHint4", "tab_4", 440, "#HINT_TAB_COMBO", 3),
		pageButton("btnHint5", "tab_5", 640, "#HINT_TAB_BONUS", 4),
		button("scrollLeft", 40, 546, "<", "scrollLeftPressed"),
		button("close", 340, 546, "#HINT_CLOSE", "btnCloseHintPressed"),
		button("scrollRight", 640, 546, ">", "scrollRightPressed"),
	},
	states = {
		idle("HintWindow", { target = "HintWindow", property = "offset", value = { 0, 0 }, duration = 0.25 }),
		{ id = "onHide", propertyChanges = {
			{ target = "HintWindow", property = "transparency", value = 0, duration = 0.2 },
			{ target = "HintWindow", property = "offset", value = { 0, 24 }, duration = 0.2 } } },
	},
}
