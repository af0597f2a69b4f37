-- The windows of the endless modes on the 1280 x 960 screen, each its own resource name over this
-- file: the relax mode's restart question ("YesNoQuestionWindow"; its "yes" runs "restartRelax")
-- and the in-game menu of the relax and unlimited modes ("UnlimitedGameMenu": back to the game, a
-- new game, options, main menu; the game-field extension binds these commands).
-- A loaded widget starts hidden (transparency 0), so every widget here has an "onIdle" state.

local function idle(id, ...)
	return { id = "onIdle", propertyChanges = {
		{ target = id, property = "transparency", value = 1, duration = 0.25 }, ... } }
end

local function shown(widget)
	widget.states = widget.states or { idle(widget.id) }
	return widget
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
		},
		events = { { element = id, slot = "clicked", command = command } },
	}
end

-- A modal window on a panel of the shell's sheet, centred on the screen, that fades and sinks away.
local function window(id, panel, w, h, childs)
	table.insert(childs, 1, shown { id = id .. "_panel", class = "UISprite", imagename = "shell_sprites_lua",
	                                tablename = panel })
	return {
		id = id, class = "UIWidget", position = { (1280 - w) / 2, (960 - h) / 2 }, modal = 1, hideStateDuration = 0.2,
		childs = childs,
		states = {
			idle(id, { target = id, property = "offset", value = { 0, 0 }, duration = 0.25 }),
			{ id = "onHide", propertyChanges = {
				{ target = id, property = "transparency", value = 0, duration = 0.2 },
				{ target = id, property = "offset", value = { 0, 24 }, duration = 0.2 } } },
		},
	}
end

YesNoQuestionWindow = window("YesNoQuestionWindow", "QuestionPanel", 600, 300, {
	shown { id = "restart_question_text", class = "UILabel", text = "#RELAX_ASK_RESTART", font = "font2_fnt",
	        position = { 50, 40 }, size = { 500, 130 }, halign = 1, valign = 1, wordWrap = 1,
	        color = { 220, 236, 240, 255 } },
	button("restart_question_yes", 80, 200, "#MENU_YES", "restartRelax"),
	button("restart_question_no", 320, 200, "#MENU_NO", "hide:YesNoQuestionWindow"),
})

UnlimitedGameMenu = window("UnlimitedGameMenu", "QuestionPanel", 600, 300, {
	button("game_menu_resume", 80, 60, "#MODE_MENU_RESUME", "resumeBtnPressed"),
	button("game_menu_restart", 320, 60, "#MENU_RESTART", "restartBtnPressed"),
	button("game_menu_options", 80, 180, "#MENU_OPTIONS", "optionsBtnPressed"),
	button("game_menu_main_menu", 320, 180, "#MODE_MENU_MAIN_MENU", "mainMenuBtnPressed"),
})
