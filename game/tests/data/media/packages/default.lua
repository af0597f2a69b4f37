name = "default"
filelist = {
	{ name = "system_font_fnt", filename = "/fonts/system_font.fnt" },
	{ name = "font2_image", filename = "/fonts/font2.png" },
	{ name = "game_modes_shade_config_xml", filename = "/shell/game_modes_shade_config.xml" },
	{ name = "main_menu_backdrop_image", filename = "/shell/backdrop.png" },
}
