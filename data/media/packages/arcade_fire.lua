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
	-- The burning chips tutorial that level 4-5 opens with: its hint box and swap marks, their
	-- sprites, and a tutorial level of ours.
	{ name = "training_panel_image", filename = "/elements/training/training_panel.png" },
	{ name = "training_glow_image", filename = "/elements/training/training_glow.png" },
	{ name = "training_sxml", filename = "/elements/training/training_sprites.xml" },
	{ name = "training_hint_xml", filename = "/elements/training/training_hint.xml" },
	{ name = "level_arcade_training_xml", filename = "/elements/training/level_arcade_training.xml" },

	-- The firefly puzzle and the chip fire array (their firefly is the fireflies game's); a level of
	-- ours; puzzle level 4-6, which adds them and the fire's countdown, and its hint.
	{ name = "level_arcade_firefly_puzzle_xml", filename = "/elements/level_arcade_firefly_puzzle.xml" },
	{ name = "level_puzzle_4_6_xml", filename = "/levels/puzzle/level_4_6.xml" },
	{ name = "level_hint_fireflies_xml", filename = "/puzzle/level_hint_fireflies.xml" },
}
