-- The in-game interface of every mode on the 1280 x 960 screen, each its own resource name over this
-- file: the menu and hint buttons left of the field ("MenuButton", "HintButton"; resource
-- "ingame_interface_ui") and the game menu ("GameMenu"; resource "game_menu_ui": back to the game,
-- a new try, options, main menu and the mode's own button "button_other", whose caption the mode
-- sets). The game-field extension binds the commands and draws these widgets itself.

--#include "ui_widgets.lua"
local ui = uiWidgets { fadeIn = 0.25 }

-- A button of the shared look that fades out when it hides.
local function button(id, x, y, text, command)
	return ui.button(id, x, y, text, command, ui.hiding(id))
end

-- The two buttons take no input beyond their own plates.
MenuButton = button("MenuButton", 110, 860, "#FIELD_MENU", "btnMenuPressed")
MenuButton.modal = 0
HintButton = button("HintButton", 110, 784, "#FIELD_HELP", "btnHintPressed")
HintButton.modal = 0

-- The game menu: a modal window on the shell's question panel, centred over the field.
GameMenu = ui.panelWindow("GameMenu", "QuestionPanel", 535, 330, {
	button("button_resume", 80, 40, "#FIELD_MENU_RESUME", "resumeBtnPressed"),
	button("button_restart", 320, 40, "#MENU_RESTART", "restartBtnPressed"),
	button("button_options", 80, 120, "#MENU_OPTIONS", "optionsBtnPressed"),
	button("button_main_menu", 320, 120, "#FIELD_MENU_MAIN_MENU", "mainMenuBtnPressed"),
	button("button_other", 200, 200, "", "otherBtnPressed"),
})
