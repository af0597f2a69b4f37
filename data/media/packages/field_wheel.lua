-- The package "default", part: the field objects that turn and step over the field (the rotor, the
-- bell lines), with their sheet, scenes, sound and levels.
name = "default"
filelist = {
	-- Their sprite sheet (art/elements/field_wheel.lua), cut for scenes.
	{ name = "field_wheel_image", filename = "/elements/field_wheel.png" },
	{ name = "field_wheel_sxml", filename = "/elements/field_objects/field_wheel_sprites.xml" },

	-- Rotor: the wheel with its four pods.
	{ name = "rotor_xml", filename = "/elements/field_objects/rotor.xml" },

	-- The puzzle's level 5_4 (the rotor) and its hint.
	{ name = "level_puzzle_5_4_xml", filename = "/levels/puzzle/level_5_4.xml" },
	{ name = "level_hint_rotor_xml", filename = "/field/level_hint_rotor.xml" },

	-- Test levels.
	{ name = "level_rotor_xml", filename = "/elements/field_objects/level_rotor.xml" },
}
