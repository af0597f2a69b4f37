-- The package "default", part: Animated scenes: scene XML, their sprite sheets and the scenes' art.
name = "default"
filelist = {
	-- The sprite sheet of the scenes (art/scenes/scene_sheet.lua) and how its sprites are cut.
	{ name = "scene_sheet_image", filename = "/scenes/scene_sheet.png" },
	{ name = "scene_sxml", filename = "/scenes/scene_sprites.xml" },

	-- Scenes: the loading scene of state switches, and a scene using every feature of the loader.
	{ name = "loading_xml", filename = "/scenes/loading.xml" },
	{ name = "scene_showcase_xml", filename = "/scenes/showcase.xml" },
}
