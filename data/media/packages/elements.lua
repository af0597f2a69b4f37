-- The package "default", part: Level goals: goal displays, their scenes, sprites and sounds.
name = "default"
filelist = {
	-- The goal displays' sprite sheet (art/elements/goal_sheet.lua) and how its sprites are cut.
	{ name = "goal_sheet_image", filename = "/elements/goal_sheet.png" },
	{ name = "goal_sxml", filename = "/elements/goal_sprites.xml" },

	-- Displays: the move limit's, the level timer's, the timer's start of a level, a chip counter's.
	{ name = "step_progress_xml", filename = "/elements/step_progress.xml" },
	{ name = "progress_timer_xml", filename = "/elements/progress_timer.xml" },
	{ name = "start_level_xml", filename = "/elements/start_level.xml" },
	{ name = "chip_counter_xml", filename = "/elements/chip_counter.xml" },
	{ name = "chip_counter_colours_xml", filename = "/elements/chip_counter_colours.xml" },
	-- The bottle counter's display.
	{ name = "behavior_counter_xml", filename = "/elements/behavior_counter.xml" },
	-- The rising flurn's layer over the field.
	{ name = "rising_flurn_xml", filename = "/elements/rising_flurn.xml" },
	-- The shrinking zone's display.
	{ name = "zone_progress_xml", filename = "/elements/zone_progress.xml" },
	-- Displays of several goals: their mean, and every goal of a level with a count.
	{ name = "addition_progress_xml", filename = "/elements/addition_progress.xml" },
	{ name = "combined_progress_xml", filename = "/elements/combined_progress.xml" },
	-- The chip queue's bar and its colour-to-node table.
	{ name = "chips_queue_xml", filename = "/elements/chips_queue.xml" },
	{ name = "chips_queue_config_xml", filename = "/elements/chips_queue_config.xml" },
	-- A back scene of the goal levels: the chip pair line and the amulet, shown as a mode's back scene.
	{ name = "goal_back_xml", filename = "/elements/goal_back.xml" },
	-- The level timer's bonus seconds per destroyed chip of a colour group ("configName").
	{ name = "time_bonus_xml", filename = "/elements/time_bonus.xml" },

	-- Comets and ribbons: the burst where a ribbon lands, a comet's head, their sounds.
	{ name = "queue_effect_fx", filename = "/elements/queue_effect.xml" },
	{ name = "kometa_golova_fx", filename = "/elements/kometa_golova.xml" },
	{ name = "ribbon_flying_sound", filename = "/sounds/ribbon_flying.ogg" },
	{ name = "ribbon_finished_sound", filename = "/sounds/ribbon_finished.ogg" },
	-- The chip pair line: a step of the line, comets landing on a circle, a wrong move.
	{ name = "loc_3_1_move_line_sound", filename = "/sounds/goals/pair_line_move.ogg" },
	{ name = "loc_3_1_line_circle_flash_sound", filename = "/sounds/goals/pair_line_flash.ogg" },
	{ name = "loc_3_1_line_circle_wrong_sound", filename = "/sounds/goals/pair_line_wrong.ogg" },
	-- The comets' ribbon streak, in the field's sprite table.
	{ name = "GameField_chips_sprites", filename = "/elements/gamefield_chips_sprites.lua" },

	-- Test levels of the goals.
	{ name = "level_goal_moves_xml", filename = "/elements/level_goal_moves.xml" },
	{ name = "level_goal_timer_xml", filename = "/elements/level_goal_timer.xml" },
	{ name = "level_goal_chips_xml", filename = "/elements/level_goal_chips.xml" },
	{ name = "level_goal_chip_tails_xml", filename = "/elements/level_goal_chip_tails.xml" },
	{ name = "level_goal_absorb_xml", filename = "/elements/level_goal_absorb.xml" },
	{ name = "level_goal_behavior_xml", filename = "/elements/level_goal_behavior.xml" },
	{ name = "level_goal_flurn_xml", filename = "/elements/level_goal_flurn.xml" },
	{ name = "level_goal_zone_xml", filename = "/elements/level_goal_zone.xml" },
	{ name = "level_goal_combined_xml", filename = "/elements/level_goal_combined.xml" },
	{ name = "level_goal_queue_xml", filename = "/elements/level_goal_queue.xml" },
	{ name = "level_goal_pair_xml", filename = "/elements/level_goal_pair.xml" },
	{ name = "level_goal_amulet_xml", filename = "/elements/level_goal_amulet.xml" },
}
