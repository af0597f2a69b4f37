-- The package "default", part: Field objects: zones, blocks and covers on the field's cells, their
-- scenes, sprites, sounds and test levels.
name = "default"
filelist = {
	-- The field objects' sprite sheet (art/elements/field_objects.lua) and how its sprites are cut.
	{ name = "field_objects_image", filename = "/elements/field_objects.png" },
	{ name = "field_objects_sxml", filename = "/elements/field_objects/field_objects_sprites.xml" },

	-- Destroyable zones: the zone set's marks and finish light, a stone block and its sound.
	{ name = "zone_marks_xml", filename = "/elements/field_objects/zone_marks.xml" },
	{ name = "destroyable_block_xml", filename = "/elements/field_objects/destroyable_block.xml" },
	{ name = "block_destr_sound", filename = "/sounds/field_objects/block_destroyed.ogg" },
	-- Bolts: the bolt's progress scene. The field cover: a frosted pane and its sound.
	{ name = "bolt_progress_xml", filename = "/elements/field_objects/bolt_progress.xml" },
	{ name = "cover_block_xml", filename = "/elements/field_objects/cover_block.xml" },
	{ name = "cover_cleared_sound", filename = "/sounds/field_objects/cover_cleared.ogg" },

	-- What the field hides (art/elements/field_finds.lua) and how its sprites are cut; the small
	-- finds' Lua table for the small hidden objects.
	{ name = "field_finds_image", filename = "/elements/field_finds.png" },
	{ name = "field_finds_sxml", filename = "/elements/field_objects/field_finds_sprites.xml" },
	{ name = "small_finds_sprites_lua", filename = "/elements/field_objects/small_finds_sprites.lua" },
	-- Hidden and pick objects: the medallion, the found small object, the crystals.
	{ name = "hidden_medallion_xml", filename = "/elements/field_objects/hidden_medallion.xml" },
	{ name = "found_small_hidden_object_anim_xml", filename = "/elements/field_objects/found_small_hidden_object_anim.xml" },
	{ name = "pick_crystals_xml", filename = "/elements/field_objects/pick_crystals.xml" },
	-- The clearing page: the page and its small copy, the ink splashes. The archeology clusters.
	{ name = "clearing_page_xml", filename = "/elements/field_objects/clearing_page.xml" },
	{ name = "splashes_xml", filename = "/elements/field_objects/splashes.xml" },
	{ name = "archeology_clusters_xml", filename = "/elements/field_objects/archeology_clusters.xml" },

	-- Test levels of the field objects.
	{ name = "level_zones_xml", filename = "/elements/field_objects/level_zones.xml" },
	{ name = "level_bolts_xml", filename = "/elements/field_objects/level_bolts.xml" },
	{ name = "level_hidden_xml", filename = "/elements/field_objects/level_hidden.xml" },
	{ name = "level_hidden_one_cell_xml", filename = "/elements/field_objects/level_hidden_one_cell.xml" },
	{ name = "level_page_xml", filename = "/elements/field_objects/level_page.xml" },
	{ name = "level_dig_xml", filename = "/elements/field_objects/level_dig.xml" },

	-- Puzzle stage 4's levels of the hidden things and the page, and their hints.
	{ name = "level_puzzle_4_1_xml", filename = "/levels/puzzle/level_4_1.xml" },
	{ name = "level_hint_hidden_xml", filename = "/field/level_hint_hidden.xml" },
	{ name = "level_puzzle_4_2_xml", filename = "/levels/puzzle/level_4_2.xml" },
	{ name = "level_hint_page_xml", filename = "/field/level_hint_page.xml" },
}
