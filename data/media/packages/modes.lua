-- The package "default", part: The game modes: in-game interfaces, mode configurations, menus and levels.
name = "default"
filelist = {
	-- The main menu's background: three scene layers, the cloth and hair meshes between the middle
	-- layer's nodes, and their sprite sheet (art/menu_scene/sheet.lua).
	{ name = "menu_scene_image", filename = "/menu_scene/sheet.png" },
	{ name = "menu_scene_sxml", filename = "/menu_scene/menu_scene_sprites.xml" },
	{ name = "menu_mesh_sprites", filename = "/menu_scene/menu_mesh_sprites.lua" },
	{ name = "main_menu_background0_xml", filename = "/menu_scene/main_menu_background0.xml" },
	{ name = "main_menu_background1_xml", filename = "/menu_scene/main_menu_background1.xml" },
	{ name = "main_menu_background2_xml", filename = "/menu_scene/main_menu_background2.xml" },
	{ name = "main_menu_hair_config_xml", filename = "/menu_scene/main_menu_hair_config.xml" },
	{ name = "main_menu_cloth_config_xml", filename = "/menu_scene/main_menu_cloth_config.xml" },

	-- The wonder tree of the relax mode: its configuration, the flowers' layout and stage scenes, and its
	-- sheet (art/relax/wonder_tree.lua) with the sprouts' and leaves' sprites.
	{ name = "wonder_tree_image", filename = "/relax/wonder_tree.png" },
	{ name = "tree_mesh_sprites", filename = "/relax/tree_mesh_sprites.lua" },
	{ name = "wonder_tree_sxml", filename = "/relax/wonder_tree_sprites.xml" },
	{ name = "wonder_tree_config_xml", filename = "/relax/wonder_tree_config.xml" },
	{ name = "flowers_layout_xml", filename = "/relax/flowers_layout.xml" },
	{ name = "flower_bud_xml", filename = "/relax/flower_bud.xml" },
	{ name = "flower_bloom_xml", filename = "/relax/flower_bloom.xml" },
	{ name = "flower_full_xml", filename = "/relax/flower_full.xml" },

	-- The puzzle mode: its stages, its shade, the level-selection menu (the stage bar, one panel
	-- script per stage over the shared panel, their scenes and the sheet art/puzzle/puzzle_sheet.lua),
	-- the backdrop of its menu and levels, and the sound of moving between stages.
	{ name = "puzzle_config_xml", filename = "/puzzle/puzzle_config.xml" },
	{ name = "std_shade_config_xml", filename = "/puzzle/std_shade_config.xml" },
	{ name = "puzzle_sheet_image", filename = "/puzzle/puzzle_sheet.png" },
	{ name = "puzzle_sxml", filename = "/puzzle/puzzle_sprites.xml" },
	{ name = "puzzle_ui_sprites_lua", filename = "/puzzle/puzzle_ui_sprites.lua" },
	{ name = "puzzle_stages_select_menu_ui", filename = "/puzzle/puzzle_stages_select_menu.lua" },
	{ name = "puzzle_level_panel_ui", filename = "/puzzle/puzzle_level_panel.lua" },
	{ name = "puzzle_stage1_menu_ui", filename = "/puzzle/puzzle_stage1_menu.lua" },
	{ name = "puzzle_stage2_menu_ui", filename = "/puzzle/puzzle_stage2_menu.lua" },
	{ name = "puzzle_stage3_menu_ui", filename = "/puzzle/puzzle_stage3_menu.lua" },
	{ name = "puzzle_stage4_menu_ui", filename = "/puzzle/puzzle_stage4_menu.lua" },
	{ name = "puzzle_stage5_menu_ui", filename = "/puzzle/puzzle_stage5_menu.lua" },
	{ name = "puzzle_stage6_menu_ui", filename = "/puzzle/puzzle_stage6_menu.lua" },
	{ name = "puzzle_stages_bar_xml", filename = "/puzzle/puzzle_stages_bar.xml" },
	{ name = "puzzle_level_panel_xml", filename = "/puzzle/puzzle_level_panel.xml" },
	{ name = "puzzle_back_xml", filename = "/puzzle/puzzle_back.xml" },
	{ name = "island_scroll_sound", filename = "/sounds/island_scroll.ogg" },
	-- A won level's end scene (the modes with a level end share it).
	{ name = "level_finished_scene_xml", filename = "/puzzle/level_finished.xml" },
	-- The puzzle levels of ours beyond the field's first: "level_puzzle_<stage>_<level>_xml"; stage 1's
	-- frosted panes and stage 2's puzzles each with the hint that brings them in.
	{ name = "level_puzzle_1_2_xml", filename = "/levels/puzzle/level_1_2.xml" },
	{ name = "level_puzzle_1_3_xml", filename = "/levels/puzzle/level_1_3.xml" },
	{ name = "level_puzzle_1_4_xml", filename = "/levels/puzzle/level_1_4.xml" },
	{ name = "level_puzzle_1_5_xml", filename = "/levels/puzzle/level_1_5.xml" },
	{ name = "level_puzzle_1_6_xml", filename = "/levels/puzzle/level_1_6.xml" },
	{ name = "level_hint_frost_xml", filename = "/puzzle/level_hint_frost.xml" },
	{ name = "level_puzzle_1_7_xml", filename = "/levels/puzzle/level_1_7.xml" },
	{ name = "level_puzzle_1_8_xml", filename = "/levels/puzzle/level_1_8.xml" },
	{ name = "level_puzzle_2_1_xml", filename = "/levels/puzzle/level_2_1.xml" },
	{ name = "level_hint_turning_picture_xml", filename = "/puzzle/level_hint_turning_picture.xml" },
	{ name = "level_puzzle_2_2_xml", filename = "/levels/puzzle/level_2_2.xml" },
	{ name = "level_hint_picture_tiles_xml", filename = "/puzzle/level_hint_picture_tiles.xml" },
	{ name = "level_puzzle_2_3_xml", filename = "/levels/puzzle/level_2_3.xml" },
	{ name = "level_hint_rings_xml", filename = "/puzzle/level_hint_rings.xml" },
	{ name = "level_puzzle_2_4_xml", filename = "/levels/puzzle/level_2_4.xml" },
	{ name = "level_hint_bolt_xml", filename = "/puzzle/level_hint_bolt.xml" },
	{ name = "level_puzzle_2_5_xml", filename = "/levels/puzzle/level_2_5.xml" },
	{ name = "level_hint_cards_xml", filename = "/puzzle/level_hint_cards.xml" },
	{ name = "level_puzzle_2_6_xml", filename = "/levels/puzzle/level_2_6.xml" },
	{ name = "level_hint_compass_xml", filename = "/puzzle/level_hint_compass.xml" },
	{ name = "level_puzzle_2_7_xml", filename = "/levels/puzzle/level_2_7.xml" },
	{ name = "level_hint_blocks_cells_xml", filename = "/puzzle/level_hint_blocks_cells.xml" },
	{ name = "level_puzzle_2_8_xml", filename = "/levels/puzzle/level_2_8.xml" },
	{ name = "level_puzzle_3_1_xml", filename = "/levels/puzzle/level_3_1.xml" },
	{ name = "level_puzzle_3_2_xml", filename = "/levels/puzzle/level_3_2.xml" },
	{ name = "level_puzzle_3_3_xml", filename = "/levels/puzzle/level_3_3.xml" },
	{ name = "level_puzzle_3_4_xml", filename = "/levels/puzzle/level_3_4.xml" },
	{ name = "level_puzzle_3_5_xml", filename = "/levels/puzzle/level_3_5.xml" },
	{ name = "level_puzzle_3_6_xml", filename = "/levels/puzzle/level_3_6.xml" },
	-- Stage 3's last two levels and stage 4 are the element kinds' homes, listed with their kinds
	-- (packages/field_charms.lua, field_objects.lua, field_objects_two.lua, arcade_fire.lua, field_objects3.lua).
	-- Stage 6's levels are listed with their kinds (packages/stage6_kinds.lua, arcade_pairs.lua).
	-- The hint of stage 3's level that first shows all its goals in one display.
	{ name = "level_hint_all_goals_xml", filename = "/puzzle/level_hint_all_goals.xml" },

	-- The relax mode: its endless level, its background (also the tree's scene, with the markers the
	-- tree plays as it grows), the progress bar, the rank pop-up, the sound of a grown stage and the
	-- windows of the endless modes (the restart question and the in-game menu).
	{ name = "relax_level_xml", filename = "/levels/relax/relax_level.xml" },
	{ name = "back_5_xml", filename = "/relax/back_5.xml" },
	{ name = "empty_progress1_xml", filename = "/relax/empty_progress1.xml" },
	{ name = "popup_rank_ui_scene_xml", filename = "/relax/popup_rank.xml" },
	{ name = "relax_hint_xml", filename = "/relax/relax_hint.xml" },
	{ name = "relax_plant_sound", filename = "/sounds/relax/relax_plant.ogg" },
	{ name = "yes_no_question_window_ui", filename = "/relax/mode_windows.lua" },
	{ name = "unlimited_game_menu_ui", filename = "/relax/mode_windows.lua" },

	-- The unlimited mode: the four variants' endless levels, their hint and backgrounds, the game-over
	-- banner and the statistics window the quest and unlimited modes share (the puzzle window's file).
	{ name = "stats_wnd_quest_ui", filename = "/profiles/stats_wnd.lua" },
	{ name = "unlimited_svetlyak_xml", filename = "/levels/unlimited/unlimited_svetlyak.xml" },
	{ name = "unlimited_queue_xml", filename = "/levels/unlimited/unlimited_queue.xml" },
	{ name = "unlimited_lines_xml", filename = "/levels/unlimited/unlimited_lines.xml" },
	{ name = "unlimited_timer_xml", filename = "/levels/unlimited/unlimited_timer.xml" },
	{ name = "back_1_xml", filename = "/unlimited/back_1.xml" },
	{ name = "back_2_xml", filename = "/unlimited/back_2.xml" },
	{ name = "back_3_xml", filename = "/unlimited/back_3.xml" },
	{ name = "back_4_xml", filename = "/unlimited/back_4.xml" },
	{ name = "unlimited_hint_xml", filename = "/unlimited/unlimited_hint.xml" },
}
