-- The package "default", part: Field objects III: water channels, walked paths, darkness, the
-- moving chip, spiders, the parking and the drifting cloud; their textures, sprites, scenes,
-- configuration files, sounds and levels.
name = "default"
filelist = {
	-- The sheet of walls, lids, gates, riders, cars and marks (art/elements/field_objects3/
	-- walls_sheet.lua), the sprite scripts that cut it for the field objects, and its scene table.
	{ name = "walls_sheet_image", filename = "/elements/field_objects3/walls_sheet.png" },
	{ name = "shared_game_elements_sprites", filename = "/field_objects3/shared_game_elements_sprites.lua" },
	{ name = "puzzle_game_elements_sprites", filename = "/field_objects3/puzzle_game_elements_sprites.lua" },
	{ name = "field_objects3_sxml", filename = "/field_objects3/field_objects3_sprites.xml" },

	-- Water channels: the water texture, a closed step's ice lid, channels and their sluices.
	{ name = "water_fog_image", filename = "/elements/field_objects3/water_fog.png" },
	{ name = "stenka_na_vodu_xml", filename = "/field_objects3/water_step.xml" },
	{ name = "water_channels_xml", filename = "/field_objects3/water_channels.xml" },
	{ name = "water_gates_xml", filename = "/field_objects3/water_gates.xml" },
	{ name = "water_channels_4_7_xml", filename = "/field_objects3/water_channels_4_7.xml" },
	{ name = "water_gates_4_7_xml", filename = "/field_objects3/water_gates_4_7.xml" },
	{ name = "level_hint_water_xml", filename = "/field_objects3/level_hint_water.xml" },
	-- Walked paths, their hint.
	{ name = "walked_paths_xml", filename = "/field_objects3/walked_paths.xml" },
	{ name = "walked_paths_4_8_xml", filename = "/field_objects3/walked_paths_4_8.xml" },
	{ name = "walked_paths_quest_2_4_xml", filename = "/field_objects3/walked_paths_quest_2_4.xml" },
	{ name = "level_hint_walked_xml", filename = "/field_objects3/level_hint_walked.xml" },
	-- Darkness: its texture, the lantern it fills, the back scene of its level of ours, its hint.
	{ name = "darkness_fog_image", filename = "/elements/field_objects3/darkness_fog.png" },
	{ name = "darkness_progress_xml", filename = "/field_objects3/darkness_progress.xml" },
	{ name = "darkness_progress_beside_xml", filename = "/field_objects3/darkness_progress_beside.xml" },
	{ name = "darkness_back_xml", filename = "/field_objects3/darkness_back.xml" },
	{ name = "level_hint_darkness_xml", filename = "/field_objects3/level_hint_darkness.xml" },
	-- The moving chip: the fish that rides it and its step.
	{ name = "spider_fisha_xml", filename = "/field_objects3/moving_fish.xml" },
	{ name = "move_chip_sound", filename = "/sounds/field_objects3/move_chip.ogg" },
	-- Spiders, the parking and the drifting cloud (and its hint).
	{ name = "spider_chip_tpl_xml", filename = "/field_objects3/spider.xml" },
	{ name = "parking_xml", filename = "/field_objects3/parking.xml" },
	{ name = "parking_scene_xml", filename = "/field_objects3/parking_scene.xml" },
	{ name = "drifting_cloud_xml", filename = "/field_objects3/drifting_cloud.xml" },
	{ name = "level_hint_drifting_xml", filename = "/field_objects3/level_hint_drifting.xml" },

	-- Test levels of ours.
	{ name = "level_water_xml", filename = "/field_objects3/level_water.xml" },
	{ name = "level_walked_xml", filename = "/field_objects3/level_walked.xml" },
	{ name = "level_darkness_xml", filename = "/field_objects3/level_darkness.xml" },
	{ name = "level_moving_chip_xml", filename = "/field_objects3/level_moving_chip.xml" },
	{ name = "level_spiders_xml", filename = "/field_objects3/level_spiders.xml" },
	{ name = "level_parking_xml", filename = "/field_objects3/level_parking.xml" },
	{ name = "level_drifting_xml", filename = "/field_objects3/level_drifting.xml" },

	-- Puzzle stage 4, levels 7 and 8.
	{ name = "level_puzzle_4_7_xml", filename = "/levels/puzzle/level_4_7.xml" },
	{ name = "level_puzzle_4_8_xml", filename = "/levels/puzzle/level_4_8.xml" },
}
