-- The package "default", part: the field objects that a chip counter drives (the amulet put on the
-- field, the flurn tufts, the closing window) and those that turn, step and fight over it, with
-- their sheet, scenes, effects, sounds and levels.
name = "default"
filelist = {
	-- Their sprite sheet (art/elements/field_charms.lua), cut for scenes and for chips and tufts.
	{ name = "field_charms_image", filename = "/elements/field_charms.png" },
	{ name = "field_charms_sxml", filename = "/elements/field_objects/field_charms_sprites.xml" },
	{ name = "field_charms_lua", filename = "/elements/field_objects/field_charms_sprites.lua" },

	-- Put chip: the back scene of its level of ours (the flying light, the drop glow).
	{ name = "put_chip_back_xml", filename = "/elements/field_objects/put_chip_back.xml" },

	-- Flurn bank: the tufts' effects, the bank's display, and the chip counter with its wind gust.
	{ name = "flurn_blow_fx", filename = "/elements/field_objects/flurn_blow.xml" },
	{ name = "flurn_return_fx", filename = "/elements/field_objects/flurn_return.xml" },
	{ name = "flurn_bank_xml", filename = "/elements/field_objects/flurn_bank.xml" },
	{ name = "flurn_counter_xml", filename = "/elements/field_objects/flurn_counter.xml" },
	-- Closing window: its scene and the frost that freezes a chip.
	{ name = "closing_window_xml", filename = "/elements/field_objects/closing_window.xml" },
	{ name = "window_counter_xml", filename = "/elements/field_objects/window_counter.xml" },
	{ name = "chip_freeze_fx", filename = "/elements/field_objects/chip_freeze.xml" },

	-- The puzzle's levels 3_7 (the amulet) and 3_8 (the flurn bank and the closing window) and their hints.
	{ name = "level_puzzle_3_7_xml", filename = "/levels/puzzle/level_3_7.xml" },
	{ name = "level_puzzle_3_8_xml", filename = "/levels/puzzle/level_3_8.xml" },
	{ name = "level_hint_put_chip_xml", filename = "/field/level_hint_put_chip.xml" },
	{ name = "level_hint_flurn_window_xml", filename = "/field/level_hint_flurn_window.xml" },

	-- Test levels.
	{ name = "level_put_chip_xml", filename = "/elements/field_objects/level_put_chip.xml" },
	{ name = "level_flurn_bank_xml", filename = "/elements/field_objects/level_flurn_bank.xml" },
	{ name = "level_closing_window_xml", filename = "/elements/field_objects/level_closing_window.xml" },
}
