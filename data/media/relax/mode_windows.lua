-- The windows of the endless modes on the 1280 x 960 screen, each its own resource name over this
-- file: the relax mode's restart question ("YesNoQuestionWindow"; its "yes" runs "restartRelax")
-- and the in-game menu of the relax and unlimited modes ("UnlimitedGameMenu": back to the game, a
-- new game, options, main menu; the game-field extension binds these commands).

--#include "ui_widgets.lua"
local ui = uiWidgets { fadeIn = 0.25 }
local shown, button, window = ui.shown, ui.button, ui.window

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
