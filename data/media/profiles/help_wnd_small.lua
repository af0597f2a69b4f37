-- The small help window that opens when a level starts: a scene widget (help_wnd_small.xml, which
-- shows the level's hint) of 640 x 440 and the button that starts the level.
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

HelpWndSmall = {
	id = "HelpWndSmall", class = "UISceneNode", scene = "help_wnd_small_scene_xml", position = { 320, 260 },
	modal = 1, hideStateDuration = 0.2,
	childs = {
		{
			id = "start", class = "UIButton", position = { 220, 366 }, text = "#HINT_START", font = "font2_fnt",
			color = { 236, 246, 248, 255 },
			childs = { shown { id = "start_face", class = "UISprite", imagename = "ui_sprites_lua", tablename = "Button" } },
			states = {
				idle("start", { target = "start", property = "offset", value = { 0, 0 }, duration = 0.1 },
				     { target = "start_face", property = "color", value = { 200, 214, 220, 255 }, duration = 0.15 }),
				{ id = "onSelect", propertyChanges = {
					{ target = "start_face", property = "color", value = { 255, 255, 255, 255 }, duration = 0.15 } } },
				{ id = "onPress", propertyChanges = {
					{ target = "start", property = "offset", value = { 0, 3 }, duration = 0.05 },
					{ target = "start_face", property = "color", value = { 170, 188, 196, 255 }, duration = 0.05 } } },
			},
			events = { { element = "start", slot = "clicked", command = "closeSmallHelpWndBtnPressed" } },
		},
	},
	states = {
		idle("HelpWndSmall"),
		{ id = "onHide", propertyChanges = {
			{ target = "HelpWndSmall", property = "transparency", value = 0, duration = 0.2 } } },
	},
}
