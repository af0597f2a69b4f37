-- The message window: a short localized notice on the shared window panel and a button that
-- closes it (command "hideMessageWnd"), centred on the 1280 x 960 screen. The label "message"
-- gets its text from the code, as a localization key.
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

MessageWnd = {
	id = "MessageWnd", class = "UIWidget", position = { 360, 330 }, modal = 1, hideStateDuration = 0.2,
	childs = {
		shown { id = "message_panel", class = "UISprite", imagename = "shell_sprites_lua", tablename = "MessagePanel" },
		shown { id = "message", class = "UILabel", text = "", font = "font2_fnt", wordWrap = 1,
		        position = { 50, 50 }, size = { 460, 130 }, halign = 1, valign = 1,
		        color = { 220, 236, 240, 255 } },
		{
			id = "message_ok", class = "UIButton", position = { 180, 196 }, text = "#MESSAGE_OK", font = "font2_fnt",
			color = { 236, 246, 248, 255 },
			childs = { shown { id = "message_ok_face", class = "UISprite", imagename = "ui_sprites_lua", tablename = "Button" } },
			states = {
				idle("message_ok", { target = "message_ok", property = "offset", value = { 0, 0 }, duration = 0.1 },
				     { target = "message_ok_face", property = "color", value = { 200, 214, 220, 255 }, duration = 0.15 }),
				{ id = "onSelect", propertyChanges = {
					{ target = "message_ok_face", property = "color", value = { 255, 255, 255, 255 }, duration = 0.15 } } },
				{ id = "onPress", propertyChanges = {
					{ target = "message_ok", property = "offset", value = { 0, 3 }, duration = 0.05 },
					{ target = "message_ok_face", property = "color", value = { 170, 188, 196, 255 }, duration = 0.05 } } },
			},
			events = { { element = "message_ok", slot = "clicked", command = "hideMessageWnd" } },
		},
	},
	states = {
		idle("MessageWnd", { target = "MessageWnd", property = "offset", value = { 0, 0 }, duration = 0.25 }),
		{ id = "onHide", propertyChanges = {
			{ target = "MessageWnd", property = "transparency", value = 0, duration = 0.2 },
			{ target = "MessageWnd", property = "offset", value = { 0, 24 }, duration = 0.2 } } },
	},
}
