-- The message window: a short localized notice on the shared window panel and a button that
-- closes it (command "hideMessageWnd"), centred on the 1280 x 960 screen. The label "message"
-- gets its text from the code, as a localization key.

--#include "ui_widgets.lua"
local ui = uiWidgets()
local shown = ui.shown

MessageWnd = {
	id = "MessageWnd", class = "UIWidget", position = { 360, 330 }, modal = 1, hideStateDuration = 0.2,
	childs = {
		shown { id = "message_panel", class = "UISprite", imagename = "shell_sprites_lua", tablename = "MessagePanel" },
		shown { id = "message", class = "UILabel", text = "", font = "font2_fnt", wordWrap = 1,
		        position = { 50, 50 }, size = { 460, 130 }, halign = 1, valign = 1,
		        color = { 220, 236, 240, 255 } },
		ui.button("message_ok", 180, 196, "#MESSAGE_OK", "hideMessageWnd"),
	},
	states = ui.windowStates("MessageWnd"),
}
