-- The package "default", part: The game modes: in-game interfaces, mode configurations, menus and levels.
name = "default"
filelist = {
	-- The main menu's background: three scene layers, the cloth and hair meshes between the middle
	-- layer's nodes, and their sprite sheet (art/menu_scene/sheet.lua).
	{ name = "menu_scene_image", filename = "/menu_scene/sheet.png" },
	{ name = "menu_scene_sxml", filename = "/menu_scene/menu_scene_sprites.xml" },
	{ name = "menu_mesh_sprites", filename = "/menu_scene/menu_mesh_sprites.lua" },
	{ name = "main_menu_background0_xml", filename = "/menu_scene/main_menu_background0.xml" },
	{ name = "main_menu_background1_xml", filename = "/menu_scene/main_menu_background1.xml" },
	{ name = "main_menu_background2_xml", filename = "/menu_scene/main_menu_background2.xml" },
	{ name = "main_menu_hair_config_xml", filename = "/menu_scene/main_menu_hair_config.xml" },
	{ name = "main_menu_cloth_config_xml", filename = "/menu_scene/main_menu_cloth_config.xml" },
}
