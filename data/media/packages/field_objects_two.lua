-- The package "default", part: Field objects II: bombs, ropes, reservers, destroyers, lasers,
-- crosses, totems and hit elements, their scenes, sprites, effects, sounds and levels.
name = "default"
filelist = {
	-- Their sprite sheet (art/elements/field_objects_two.lua), cut for scenes and for chip marks.
	{ name = "field_objects_two_image", filename = "/elements/field_objects_two.png" },
	{ name = "fo2_sxml", filename = "/elements/field_objects_two/fo2_sprites.xml" },
	{ name = "fo2_sprites_lua", filename = "/elements/field_objects_two/fo2_sprites.lua" },

	-- Bombs: the countdown over a bomb chip.
	{ name = "bomb_xml", filename = "/elements/field_objects_two/bomb.xml" },
	{ name = "level_hint_bombs_xml", filename = "/elements/field_objects_two/level_hint_bombs.xml" },
	-- Locked ropes: the rope of the rope levels and the sound of a rope coming off a chip.
	{ name = "rope_level_xml", filename = "/elements/field_objects_two/rope_level.xml" },
	{ name = "level_hint_ropes_xml", filename = "/elements/field_objects_two/level_hint_ropes.xml" },
	{ name = "rope_chain_del_sound", filename = "/sounds/field_objects_two/rope_chain_del.ogg" },
	-- Reservers, destroyers and lasers: the closed cells' plates of their level, the burst of a special
	-- chip taken at the bottom and its sound, a laser beam's cell.
	{ name = "reserver_level_xml", filename = "/elements/field_objects_two/reserver_level.xml" },
	{ name = "spec_chip_down_moving_fx", filename = "/elements/field_objects_two/down_burst.xml" },
	{ name = "spec_chip_down_moving_del_sound", filename = "/sounds/field_objects_two/down_moving_del.ogg" },
	{ name = "laser_beam_xml", filename = "/elements/field_objects_two/laser_beam.xml" },
	-- Cross strikes: the two lightnings, the strike's effect and sound, the selector over a marked
	-- cell, and the goal cells of their level.
	{ name = "glighting_xml", filename = "/elements/field_objects_two/glighting.xml" },
	{ name = "vlighting_xml", filename = "/elements/field_objects_two/vlighting.xml" },
	{ name = "crosswise_fx", filename = "/elements/field_objects_two/cross_strike.xml" },
	{ name = "cross_boom_sound", filename = "/sounds/field_objects_two/cross_boom.ogg" },
	{ name = "cross_level_xml", filename = "/elements/field_objects_two/cross_level.xml" },
	-- Row totems: the totem of their level, its blow, the two shock waves, the sounds of a wave
	-- setting off and of its hit.
	{ name = "totem_level_xml", filename = "/elements/field_objects_two/totem_level.xml" },
	{ name = "totem_boom_xml", filename = "/elements/field_objects_two/totem_boom.xml" },
	{ name = "udarn_volna_1_fx", filename = "/elements/field_objects_two/totem_wave.xml" },
	{ name = "udarn_volna_vniz_fx", filename = "/elements/field_objects_two/totem_wave.xml" },
	{ name = "totem_action_sound", filename = "/sounds/field_objects_two/totem_action.ogg" },
	{ name = "totem_hit_sound", filename = "/sounds/field_objects_two/totem_hit.ogg" },
	-- Hit elements: the idol of their level and the attack of a chip run.
	{ name = "idol_level_xml", filename = "/elements/field_objects_two/idol_level.xml" },
	{ name = "hit_attack_xml", filename = "/elements/field_objects_two/hit_attack.xml" },
	-- The ice blocks the quest's mill levels hit (two on level 3_1, three on 3_7) and their hint.
	{ name = "ice_block_1_xml", filename = "/elements/field_objects_two/ice_block_1.xml" },
	{ name = "ice_block_2_xml", filename = "/elements/field_objects_two/ice_block_2.xml" },
	{ name = "ice_block_3_xml", filename = "/elements/field_objects_two/ice_block_3.xml" },
	{ name = "level_hint_ice_blocks_xml", filename = "/elements/field_objects_two/level_hint_ice_blocks.xml" },

	-- Levels of ours that place them.
	{ name = "level_bombs_xml", filename = "/elements/field_objects_two/level_bombs.xml" },
	{ name = "level_ropes_xml", filename = "/elements/field_objects_two/level_ropes.xml" },
	{ name = "level_reservers_xml", filename = "/elements/field_objects_two/level_reservers.xml" },
	{ name = "level_destroyers_lasers_xml", filename = "/elements/field_objects_two/level_destroyers_lasers.xml" },
	{ name = "level_crosses_xml", filename = "/elements/field_objects_two/level_crosses.xml" },
	{ name = "level_totems_xml", filename = "/elements/field_objects_two/level_totems.xml" },
	{ name = "level_hit_elements_xml", filename = "/elements/field_objects_two/level_hit_elements.xml" },
	-- Their levels in the puzzle's fourth stage, the time bonus of level 4_3, and the closed cells and
	-- cross goal of level 4_4.
	{ name = "time_bonus_4_3_xml", filename = "/elements/field_objects_two/time_bonus_4_3.xml" },
	{ name = "reserver_4_4_xml", filename = "/elements/field_objects_two/reserver_4_4.xml" },
	{ name = "cross_4_4_xml", filename = "/elements/field_objects_two/cross_4_4.xml" },
	{ name = "level_puzzle_4_3_xml", filename = "/levels/puzzle/level_4_3.xml" },
	{ name = "level_puzzle_4_4_xml", filename = "/levels/puzzle/level_4_4.xml" },
}
