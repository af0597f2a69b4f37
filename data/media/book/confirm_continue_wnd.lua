-- The question before a level with a saved game: continue it, start the level anew, or stay in
-- the book. On the shared window panel, centred on the 1280 x 960 screen.
local lightText = { 236, 246, 248, 255 }

local function idle(id, ...)
	return { id = "onIdle", propertyChanges = {
		{ target = id, property = "transparency", value = 1, duration = 0.2 }, ... } }
end

local function shown(widget)
	widget.states = widget.states or { idle(widget.id) }
	return widget
end

local function button(id, x, text, command)
	local face = id .. "_face"
	return {
		id = id, class = "UIButton", position = { x, 196 }, text = text, font = "font2_fnt", color = lightText,
		size = { 160, 56 },
		childs = { shown { id = face, class = "UISprite", imagename = "ui_sprites_lua", tablename = "Button", size = { 160, 56 } } },
		states = {
			idle(id, { target = face, property = "color", value = { 200, 214, 220, 255 }, duration = 0.15 }),
			{ id = "onSelect", propertyChanges = {
				{ target = face, property = "color", value = { 255, 255, 255, 255 }, duration = 0.15 } } },
			{ id = "onPress", propertyChanges = {
				{ target = face, property = "color", value = { 170, 188, 196, 255 }, duration = 0.05 } } },
		},
		events = { { element = id, slot = "clicked", command = command } },
	}
end

ConfirmContinueWindow = {
	id = "ConfirmContinueWindow", class = "UIWidget", position = { 360, 330 }, modal = 1, hideStateDuration = 0.2,
	childs = {
		shown { id = "confirm_panel", class = "UISprite", imagename = "shell_sprites_lua", tablename = "MessagePanel" },
		shown { id = "question", class = "UILabel", text = "#BOOK_CONTINUE_QUESTION", font = "font2_fnt", wordWrap = 1,
		        position = { 50, 50 }, size = { 460, 130 }, halign = 1, valign = 1, color = { 220, 236, 240, 255 } },
		button("btnContinue", 20, "#BOOK_CONTINUE", "continueGameBtnPressed"),
		button("btnRestart", 200, "#BOOK_RESTART", "restartGameBtnPressed"),
		button("btnCancel", 380, "#BOOK_CANCEL", "cancelGameBtnPressed"),
	},
	states = {
		idle("ConfirmContinueWindow", { target = "ConfirmContinueWindow", property = "offset", value = { 0, 0 }, duration = 0.25 }),
		{ id = "onHide", propertyChanges = {
			{ target = "ConfirmContinueWindow", property = "transparency", value = 0, duration = 0.2 },
			{ target = "ConfirmContinueWindow", property = "offset", value = { 0, 24 }, duration = 0.2 } } },
	},
}
