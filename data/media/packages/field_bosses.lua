-- The package "default", part: the puzzle levels that bring in the moving chip, the spiders and the
-- parking (their levels and hints).
name = "default"
filelist = {
	-- Puzzle stage 5, levels 1 to 3: one kind each, with its hint.
	{ name = "level_hint_moving_chip_xml", filename = "/field_bosses/level_hint_moving_chip.xml" },
	{ name = "level_hint_spiders_xml", filename = "/field_bosses/level_hint_spiders.xml" },
	{ name = "level_hint_parking_xml", filename = "/field_bosses/level_hint_parking.xml" },
	{ name = "parking_5_3_xml", filename = "/field_bosses/parking_5_3.xml" },
	{ name = "parking_5_3_scene_xml", filename = "/field_bosses/parking_5_3_scene.xml" },
	{ name = "level_puzzle_5_1_xml", filename = "/levels/puzzle/level_5_1.xml" },
	{ name = "level_puzzle_5_2_xml", filename = "/levels/puzzle/level_5_2.xml" },
	{ name = "level_puzzle_5_3_xml", filename = "/levels/puzzle/level_5_3.xml" },

}
