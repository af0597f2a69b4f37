-- The in-game interface of every mode on the 1280 x 960 screen, each its own resource name over this
-- file: the menu and hint buttons left of the field ("MenuButton", "HintButton"; resource
-- "ingame_interface_ui") and the game menu ("GameMenu"; resource "game_menu_ui": back to the game,
-- a new try, options, main menu and the mode's own button "button_other", whose caption the mode
-- sets). The game-field extension binds the commands and draws these widgets itself.
-- A loaded widget starts hidden (transparency 0), so every widget here has an "onIdle" state.

local function idle(id, ...)
	return { id = "onIdle", propertyChanges = {
		{ target = id, property = "transparency", value = 1, duration = 0.25 }, ... } }
end

local function shown(widget)
	widget.states = widget.states or { idle(widget.id) }
	return widget
end

local function hiding(id, ...)
	return { id = "onHide", propertyChanges = {
		{ target = id, property = "transparency", value = 0, duration = 0.2 }, ... } }
end

-- A button on the shared plate, lit under the pointer, pressed down; `command` on a click.
local function button(id, x, y, text, command)
	local face = id .. "_face"
	return {
		id = id, class = "UIButton", position = { x, y }, text = text, font = "font2_fnt",
		color = { 236, 246, 248, 255 },
		childs = { shown { id = face, class = "UISprite", imagename = "ui_sprites_lua", tablename = "Button" } },
		states = {
			idle(id, { target = id, property = "offset", value = { 0, 0 }, duration = 0.1 },
			         { target = face, property = "color", value = { 200, 214, 220, 255 }, duration = 0.15 }),
			{ id = "onSelect", propertyChanges = {
				{ target = face, property = "color", value = { 255, 255, 255, 255 }, duration = 0.15 } } },
			{ id = "onPress", propertyChanges = {
				{ target = id, property = "offset", value = { 0, 3 }, duration = 0.05 },
				{ target = face, property = "color", value = { 170, 188, 196, 255 }, duration = 0.05 } } },
			hiding(id),
		},
		events = { { element = id, slot = "clicked", command = command } },
	}
end

-- The two buttons take no input beyond their own plates.
MenuButton = button("MenuButton", 110, 860, "#FIELD_MENU", "btnMenuPressed")
MenuButton.modal = 0
HintButton = button("HintButton", 110, 784, "#FIELD_HELP", "btnHintPressed")
HintButton.modal = 0

-- The game menu: a modal window on the shell's question panel, centred over the field.
GameMenu = {
	id = "GameMenu", class = "UIWidget", position = { 535, 330 }, modal = 1, hideStateDuration = 0.2,
	childs = {
		shown { id = "GameMenu_panel", class = "UISprite", imagename = "shell_sprites_lua", tablename = "QuestionPanel" },
		button("button_resume", 80, 40, "#FIELD_MENU_RESUME", "resumeBtnPressed"),
		button("button_restart", 320, 40, "#MENU_RESTART", "restartBtnPressed"),
		button("button_options", 80, 120, "#MENU_OPTIONS", "optionsBtnPressed"),
		button("button_main_menu", 320, 120, "#FIELD_MENU_MAIN_MENU", "mainMenuBtnPressed"),
		button("button_other", 200, 200, "", "otherBtnPressed"),
	},
	states = {
		idle("GameMenu", { target = "GameMenu", property = "offset", value = { 0, 0 }, duration = 0.25 }),
		hiding("GameMenu", { target = "GameMenu", property = "offset", value = { 0, 24 }, duration = 0.2 }),
	},
}
