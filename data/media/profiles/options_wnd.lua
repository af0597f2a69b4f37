-- The options window: a scene widget (options_wnd.xml: panel, captions, the bars' glows and the
-- check shines) with the two volume bars, the full-screen and cursor boxes, the authors button and
-- OK, centred on the 1280 x 960 screen. The code places each bar on its scene node. The cursor box
-- reads "system cursor": checked means the game's own cursor is off.
--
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

local function volumeBar(id)
	return shown {
		id = id, class = "UIProgressBar", position = { 240, 110 }, bar = id .. "_fill", thumb = id .. "_thumb",
		lrOffsets = { 6, 6 },
		childs = {
			shown { id = id .. "_track", class = "UISprite", imagename = "ui_sprites_lua", tablename = "BarTrack" },
			shown { id = id .. "_fill", class = "UISprite", imagename = "ui_sprites_lua", tablename = "BarFill" },
			shown { id = id .. "_thumb", class = "UISprite", imagename = "ui_sprites_lua", tablename = "BarThumb",
			        position = { 0, -4 } },
		},
	}
end

local function checkBox(holder, y)
	return shown {
		id = holder, class = "UIWidget", position = { 240, y },
		childs = {
			shown {
				id = "btn", class = "UICheckBox", thumb = holder .. "_tick",
				childs = {
					shown { id = holder .. "_face", class = "UISprite", imagename = "ui_sprites_lua", tablename = "CheckBox" },
					shown { id = holder .. "_tick", class = "UISprite", imagename = "ui_sprites_lua", tablename = "CheckMark" },
				},
			},
		},
	}
end

local function button(id, x, caption, command)
	return {
		id = id, class = "UIButton", position = { x, 396 }, text = caption, font = "font2_fnt",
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
		},
		events = { { element = id, slot = "clicked", command = command } },
	}
end

OptionsWindow = {
	id = "OptionsWindow", class = "UISceneNode", scene = "options_wnd_scene_xml", position = { 340, 240 },
	modal = 1, hideStateDuration = 0.2,
	childs = {
		volumeBar("musicProgressBar"),
		volumeBar("soundsProgressBar"),
		checkBox("full_screen_checkbox", 250),
		checkBox("custom_cursor_checkbox", 320),
		button("authors", 60, "#OPTIONS_AUTHORS", "btnAuthorsPressed"),
		button("ok", 340, "#OPTIONS_OK", "btnOkPressed"),
	},
	-- The authors page opens in place of the window.
	events = { { element = "authors", slot = "clicked", command = "hide:OptionsWindow" } },
	states = {
		idle("OptionsWindow", { target = "OptionsWindow", property = "offset", value = { 0, 0 }, duration = 0.25 }),
		{ id = "onHide", propertyChanges = {
			{ target = "OptionsWindow", property = "transparency", value = 0, duration = 0.2 },
			{ target = "OptionsWindow", property = "offset", value = { 0, 24 }, duration = 0.2 } } },
	},
}
