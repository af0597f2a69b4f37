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

	-- Test levels of the field objects.
	{ name = "level_zones_xml", filename = "/elements/field_objects/level_zones.xml" },
	{ name = "level_bolts_xml", filename = "/elements/field_objects/level_bolts.xml" },
}
