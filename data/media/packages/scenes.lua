-- The package "default", part: Animated scenes: scene XML, their sprite sheets and the scenes' art.
name = "default"
filelist = {
	-- The sprite sheet of the scenes (art/scenes/scene_sheet.lua) and how its sprites are cut.
	{ name = "scene_sheet_image", filename = "/scenes/scene_sheet.png" },
	{ name = "scene_sxml", filename = "/scenes/scene_sprites.xml" },
	-- The windows' panels cut there (art/scenes/panel_*.lua), one look for every window.
	{ name = "panel_options_image", filename = "/scenes/panel_options.png" },
	{ name = "panel_help_main_image", filename = "/scenes/panel_help_main.png" },
	{ name = "panel_help_small_image", filename = "/scenes/panel_help_small.png" },
	{ name = "panel_level_end_image", filename = "/scenes/panel_level_end.png" },
	{ name = "panel_awards_image", filename = "/scenes/panel_awards.png" },
	{ name = "panel_notice_image", filename = "/scenes/panel_notice.png" },
	{ name = "panel_notice_small_image", filename = "/scenes/panel_notice_small.png" },

	-- Scenes: the loading scene of state switches, and a scene using every feature of the loader.
	{ name = "loading_xml", filename = "/scenes/loading.xml" },
	{ name = "scene_showcase_xml", filename = "/scenes/showcase.xml" },
}
