-- The package "default", part: The game field: field and chip data, chip art, levels, field scenes and effects.
name = "default"
filelist = {
	-- The field's parameters, its chip prototypes and the swap controller's timing.
	{ name = "gamefield_lua", filename = "/field/gamefield.lua" },
	{ name = "chip_prototypes_lua", filename = "/field/chip_prototypes.lua" },
	{ name = "swap_controller_config_xml", filename = "/field/swap_controller_config.xml" },

	-- The field renderer's configuration and the fire particles it places on cells.
	{ name = "field_graphics_config_xml", filename = "/field/field_graphics_config.xml" },
	{ name = "gamefield_fire_config_xml", filename = "/field/gamefield_fire_config.xml" },

	-- The chip sheet (drawn from art/field/chips.lua) and the sprites cut from it.
	{ name = "chips_image", filename = "/field/chips.png" },
	{ name = "chip_sprites_lua", filename = "/field/chip_sprites.lua" },

	-- The swap controller's scenes: the selected chip's frame and the no-moves notice.
	{ name = "chip_selection_xml", filename = "/field/chip_selection.xml" },
	{ name = "no_possible_moves_xml", filename = "/field/no_possible_moves.xml" },

	-- The field's overlay scene, the chips' destroy effects and the scene sprites cut from the chip sheet.
	{ name = "main_gamefield_xml", filename = "/field/main_gamefield.xml" },
	{ name = "bomb_blast_xml", filename = "/field/bomb_blast.xml" },
	{ name = "field_sxml", filename = "/field/field_sprites.xml" },
	{ name = "chip_burst_fx", filename = "/field/chip_burst.xml" },

	-- The floating score texts' font (baked from fonts/score_font.lua).
	{ name = "score_font_fnt", filename = "/fonts/score_font.fnt" },
	{ name = "score_font_image", filename = "/fonts/score_font.png" },
	{ name = "score_font_mip1_image", filename = "/fonts/score_font_mip1.png" },
	{ name = "score_font_mip2_image", filename = "/fonts/score_font_mip2.png" },
	{ name = "score_font_mip3_image", filename = "/fonts/score_font_mip3.png" },

	-- The field's sounds (synthesised from sounds/field/*.lua).
	{ name = "simple_chip_destroyed_sound", filename = "/sounds/field/simple_chip_destroyed.ogg" },
	{ name = "rush_chips_destroying_sound", filename = "/sounds/field/rush_chips_destroying.ogg" },
	{ name = "bonus_group_sound", filename = "/sounds/field/bonus_group.ogg" },
	{ name = "bomb_destroyed_sound", filename = "/sounds/field/bomb_destroyed.ogg" },
	{ name = "bomb_destroyed2_sound", filename = "/sounds/field/bomb_destroyed2.ogg" },
	{ name = "bomb_destroyed3_sound", filename = "/sounds/field/bomb_destroyed3.ogg" },
	{ name = "field_solidity_reduced_sound", filename = "/sounds/field/field_solidity_reduced.ogg" },
	{ name = "combo1_sound", filename = "/sounds/field/combo1.ogg" },
	{ name = "combo2_sound", filename = "/sounds/field/combo2.ogg" },
	{ name = "combo3_sound", filename = "/sounds/field/combo3.ogg" },
	{ name = "combo4_sound", filename = "/sounds/field/combo4.ogg" },
	{ name = "combo5_sound", filename = "/sounds/field/combo5.ogg" },
	{ name = "combo6_sound", filename = "/sounds/field/combo6.ogg" },
	{ name = "combo7_sound", filename = "/sounds/field/combo7.ogg" },
	{ name = "combo8_sound", filename = "/sounds/field/combo8.ogg" },
	{ name = "combo9_sound", filename = "/sounds/field/combo9.ogg" },

	-- The fire combo's numbers.
	{ name = "combo_system_xml", filename = "/field/combo_system.xml" },

	-- The combo indicator (drawn from art/field/combo.lua), the combo pop-ups, the rush mode's flash,
	-- the comets' arrival and the indicator's sparks, the fire's sounds.
	{ name = "combo_image", filename = "/field/combo.png" },
	{ name = "combo_sxml", filename = "/field/combo_sprites.xml" },
	{ name = "combo_mode_indicator_xml", filename = "/field/combo_indicator.xml" },
	{ name = "combo_scenes_xml", filename = "/field/combo_scenes.xml" },
	{ name = "field_flash_10_sec_xml", filename = "/field/field_flash.xml" },
	{ name = "combo_indicator_increase_fx", filename = "/field/combo_increase.xml" },
	{ name = "combo_indicator_flashing_fx", filename = "/field/combo_flashing.xml" },
	{ name = "fire_increase_sound", filename = "/sounds/field/fire_increase.ogg" },
	{ name = "fire_stage_1_sound", filename = "/sounds/field/fire_stage_1.ogg" },
	{ name = "fire_stage_2_sound", filename = "/sounds/field/fire_stage_2.ogg" },
	{ name = "fire_stage_3_sound", filename = "/sounds/field/fire_stage_3.ogg" },
	{ name = "fire_launched_sound", filename = "/sounds/field/fire_launched.ogg" },

	-- The colour bomb's fire lines: the flame they are textured with, the glow where they start, the
	-- burst at their end.
	{ name = "test_flame_xml", filename = "/field/fire_line_flame.xml" },
	{ name = "bonus_3_destroying_xml", filename = "/field/fire_line_burst.xml" },
	{ name = "fire_line_ending_fx", filename = "/field/fire_line_ending.xml" },

	-- The fire helper's flight: its paths per fire stage, the glow round its balls, its blasts.
	{ name = "fire_rush_config_xml", filename = "/field/fire_rush_config.xml" },
	{ name = "fire_bal_golova_fx", filename = "/field/fire_ball_head.xml" },
	{ name = "delete_fish_fast_spiral_2_BIG_fx", filename = "/field/fire_blast.xml" },
	{ name = "fire_flash_sound", filename = "/sounds/field/fire_flash.ogg" },

	-- The game-field extension: its settings, the scores panel, the first-start caption, the hint to
	-- click while the field is hidden, and the scenes of a lost level.
	{ name = "gamefield_extension_config_xml", filename = "/field/gamefield_extension_config.xml" },
	{ name = "scores_interface_ui_scene_xml", filename = "/field/scores_interface.xml" },
	{ name = "hint_caption_xml", filename = "/field/hint_caption.xml" },
	{ name = "click_to_continue_ui_scene_xml", filename = "/field/click_to_continue.xml" },
	{ name = "level_failed_xml", filename = "/field/level_failed.xml" },
	{ name = "no_more_moves_xml", filename = "/field/no_more_moves.xml" },
	{ name = "time_up_xml", filename = "/field/time_up.xml" },

	-- The levels' music (synthesised from sounds/field/gameplay0N.lua), played in turn.
	{ name = "gameplay01_sound", filename = "/sounds/field/gameplay01.ogg" },
	{ name = "gameplay02_sound", filename = "/sounds/field/gameplay02.ogg" },
	{ name = "gameplay03_sound", filename = "/sounds/field/gameplay03.ogg" },
	{ name = "gameplay04_sound", filename = "/sounds/field/gameplay04.ogg" },

	-- The in-game interface: the menu and hint buttons, the game menu.
	{ name = "ingame_interface_ui", filename = "/field/ingame_interface.lua" },
	{ name = "game_menu_ui", filename = "/field/ingame_interface.lua" },

	-- Levels and their own hints.
	{ name = "level_puzzle_1_1_xml", filename = "/levels/puzzle/level_1_1.xml" },
	{ name = "level_hint_swap_xml", filename = "/field/level_hint_swap.xml" },
	{ name = "level_hint_goal_xml", filename = "/field/level_hint_goal.xml" },
	-- A level without a goal that the field's pictures draw.
	{ name = "level_plain_xml", filename = "/field/level_plain.xml" },
}
