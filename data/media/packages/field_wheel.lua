-- The package "default", part: the field objects that turn and step over the field (the rotor, the
-- bell lines), with their sheet, scenes, sound and levels.
name = "default"
filelist = {
	-- Their sprite sheet (art/elements/field_wheel.lua), cut for scenes.
	{ name = "field_wheel_image", filename = "/elements/field_wheel.png" },
	{ name = "field_wheel_sxml", filename = "/elements/field_objects/field_wheel_sprites.xml" },

	-- Rotor: the wheel with its four pods.
	{ name = "rotor_xml", filename = "/elements/field_objects/rotor.xml" },

	-- Ding and dong: the two bell lines and the chime of a bell.
	{ name = "ding_line_xml", filename = "/elements/field_objects/ding_line.xml" },
	{ name = "dong_line_xml", filename = "/elements/field_objects/dong_line.xml" },
	{ name = "lenta_color_sound", filename = "/sounds/field_wheel/lenta_color.ogg" },

	-- The puzzle's levels 5_4 (the rotor) and 5_5 (the bell lines) and their hints.
	{ name = "level_puzzle_5_4_xml", filename = "/levels/puzzle/level_5_4.xml" },
	{ name = "level_puzzle_5_5_xml", filename = "/levels/puzzle/level_5_5.xml" },
	{ name = "level_hint_rotor_xml", filename = "/field/level_hint_rotor.xml" },
	{ name = "level_hint_ding_dong_xml", filename = "/field/level_hint_ding_dong.xml" },

	-- Test levels.
	{ name = "level_rotor_xml", filename = "/elements/field_objects/level_rotor.xml" },
	{ name = "level_ding_dong_xml", filename = "/elements/field_objects/level_ding_dong.xml" },
}
