-- The package "default", part: the puzzle levels that bring in the moving chip, the spiders and the
-- parking (their levels and hints), and the wandering boss and the crystal behind the fog with
-- their sprites, scenes, effects, sounds and levels.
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

	-- The sheet of the owl, the crystal, the fog and the meter (art/elements/field_bosses.lua).
	{ name = "field_bosses_image", filename = "/elements/field_bosses.png" },
	{ name = "field_bosses_sxml", filename = "/field_bosses/field_bosses_sprites.xml" },
	-- The wandering boss: the owl, its meter and the sound of a hit.
	{ name = "wandering_boss_xml", filename = "/field_bosses/wandering_boss.xml" },
	{ name = "boss_meter_xml", filename = "/field_bosses/boss_meter.xml" },
	{ name = "loc_4_3_boss_hitted_sound", filename = "/sounds/field_bosses/boss_hit.ogg" },
	{ name = "level_hint_boss_xml", filename = "/field_bosses/level_hint_boss.xml" },
	-- The crystal: the gem, its fog, the three effects of a hit and the sound of the taking.
	{ name = "crystal_xml", filename = "/field_bosses/crystal.xml" },
	{ name = "crystal_fog_xml", filename = "/field_bosses/crystal_fog.xml" },
	{ name = "crystal_hit_moving_fx", filename = "/field_bosses/crystal_hit_moving.xml" },
	{ name = "crystal_hit_start_fx", filename = "/field_bosses/crystal_hit_start.xml" },
	{ name = "crystal_hit_end_fx", filename = "/field_bosses/crystal_hit_end.xml" },
	{ name = "loc_4_3_getting_red_crystal_sound", filename = "/sounds/field_bosses/crystal_taken.ogg" },
	{ name = "level_hint_crystal_xml", filename = "/field_bosses/level_hint_crystal.xml" },

	-- Levels of ours.
	{ name = "level_boss_xml", filename = "/field_bosses/level_boss.xml" },
	{ name = "level_crystal_xml", filename = "/field_bosses/level_crystal.xml" },

	-- Puzzle stage 5, levels 7 and 8 (the boss) and stage 6, level 8 (the crystal).
	{ name = "level_puzzle_5_7_xml", filename = "/levels/puzzle/level_5_7.xml" },
	{ name = "level_puzzle_5_8_xml", filename = "/levels/puzzle/level_5_8.xml" },
	{ name = "level_puzzle_6_8_xml", filename = "/levels/puzzle/level_6_8.xml" },
}
