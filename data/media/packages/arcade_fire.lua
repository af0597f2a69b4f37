-- The package "default", part: the fire games of levels (a fire on a chip, its countdown, the firefly
-- puzzle and the chip fire array) and the puzzle stage 4 levels that bring them in: their sprites,
-- scenes, hints and test levels.
name = "default"
filelist = {
	-- A fire on a chip and the countdown's figures; a fire level of ours; the level hint of puzzle
	-- level 4-5, which brings the fire in.
	{ name = "fire_sheet_image", filename = "/elements/fire_sheet.png" },
	{ name = "fire_sxml", filename = "/elements/fire_sprites.xml" },
	{ name = "fire_on_chip_xml", filename = "/elements/fire_on_chip.xml" },
	{ name = "level_arcade_fire_xml", filename = "/elements/level_arcade_fire.xml" },
	{ name = "level_hint_fire_xml", filename = "/elements/level_hint_fire.xml" },
	{ name = "level_puzzle_4_5_xml", filename = "/levels/puzzle/level_4_5.xml" },

	-- The firefly puzzle and the chip fire array (their firefly is the fireflies game's); a level of
	-- ours; puzzle level 4-6, which adds them and the fire's countdown.
	{ name = "level_arcade_firefly_puzzle_xml", filename = "/elements/level_arcade_firefly_puzzle.xml" },
	{ name = "level_puzzle_4_6_xml", filename = "/levels/puzzle/level_4_6.xml" },
}
