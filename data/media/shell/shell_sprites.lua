-- The shell's window sprites: the message window's panel (art/shell/message_panel.lua).
MessagePanel = { Image0 = "message_panel_image" }
