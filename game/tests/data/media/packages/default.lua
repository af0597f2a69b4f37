name = "default"
filelist = {
	{ name = "system_font_fnt", filename = "/fonts/system_font.fnt" },
	{ name = "font2_image", filename = "/fonts/font2.png" },
	{ name = "game_modes_shade_config_xml", filename = "/shell/game_modes_shade_config.xml" },
	{ name = "main_menu_backdrop_image", filename = "/shell/backdrop.png" },
	{ name = "main_menu_ui", filename = "/shell/menu_windows.lua" },
	{ name = "game_modes_menu_ui", filename = "/shell/menu_windows.lua" },
	{ name = "ask_for_exiting_window_ui", filename = "/shell/menu_windows.lua" },
	{ name = "authors_widget_ui", filename = "/shell/menu_windows.lua" },
	{ name = "confirm_continue_wnd_ui", filename = "/shell/menu_windows.lua" },
	{ name = "message_wnd_ui", filename = "/shell/menu_windows.lua" },
}
