-- The package "default", part: The game shell: logo, loading scene, shade, post-processing shaders, main menu and its windows.
name = "default"
filelist = {
	-- The shade of the state switches.
	{ name = "game_modes_shade_config_xml", filename = "/shell/game_modes_shade_config.xml" },

	-- Post-processing: the blur behind windows and the grayscale pass.
	{ name = "blur_vs", filename = "/shaders/blur.vsh" },
	{ name = "blur_ps", filename = "/shaders/blur.psh" },
	{ name = "grayscale_ps", filename = "/shaders/grayscale.psh" },

	-- The game's cursor (art/shell/cursor.lua).
	{ name = "cursor_image", filename = "/shell/cursor.png" },
	{ name = "cursor_sprites", filename = "/shell/cursor_sprites.lua" },

	-- The message window (art/shell/message_panel.lua).
	{ name = "message_wnd_ui", filename = "/shell/message_wnd.lua" },
	{ name = "shell_sprites_lua", filename = "/shell/shell_sprites.lua" },
	{ name = "message_panel_image", filename = "/shell/message_panel.png" },

	-- The main menu: its backdrop (art/shell/main_menu_backdrop.lua) and its theme (sounds/main_menu.lua).
	{ name = "main_menu_backdrop_image", filename = "/shell/main_menu_backdrop.png" },
	{ name = "main_menu_sound", filename = "/sounds/main_menu.ogg" },
}
