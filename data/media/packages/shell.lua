-- The package "default", part: The game shell: logo, loading scene, shade, post-processing shaders, main menu and its windows.
name = "default"
filelist = {
	-- The shade of the state switches.
	{ name = "game_modes_shade_config_xml", filename = "/shell/game_modes_shade_config.xml" },

	-- Post-processing: the blur behind windows and the grayscale pass.
	{ name = "blur_vs", filename = "/shaders/blur.vsh" },
	{ name = "blur_ps", filename = "/shaders/blur.psh" },
	{ name = "blur_backdrop_vs", filename = "/shaders/blur_backdrop.vsh" },
	{ name = "blur_backdrop_ps", filename = "/shaders/blur_backdrop.psh" },
	{ name = "grayscale_ps", filename = "/shaders/grayscale.psh" },

	-- The game's cursor (art/shell/cursor.lua).
	{ name = "cursor_image", filename = "/shell/cursor.png" },
	{ name = "cursor_sprites", filename = "/shell/cursor_sprites.lua" },

	-- The message window (art/shell/message_panel.lua).
	{ name = "message_wnd_ui", filename = "/shell/message_wnd.lua" },
	{ name = "shell_sprites_lua", filename = "/shell/shell_sprites.lua" },
	{ name = "message_panel_image", filename = "/shell/message_panel.png" },

	-- The main menu: its backdrop (art/shell/main_menu_backdrop.lua) and its theme (sounds/main_menu.lua).
	{ name = "main_menu_backdrop_image", filename = "/shell/main_menu_backdrop.png" },
	-- Its pages and windows, all tables of one description (shell/main_menu.lua), and their art.
	{ name = "main_menu_ui", filename = "/shell/main_menu.lua" },
	{ name = "game_modes_menu_ui", filename = "/shell/main_menu.lua" },
	{ name = "ask_for_exiting_window_ui", filename = "/shell/main_menu.lua" },
	{ name = "authors_widget_ui", filename = "/shell/main_menu.lua" },
	{ name = "confirm_continue_wnd_ui", filename = "/shell/main_menu.lua" },
	{ name = "profiles_wnd_ui", filename = "/shell/main_menu.lua" },
	{ name = "profile_name_edit_wnd_ui", filename = "/shell/main_menu.lua" },
	{ name = "profile_names_conflict_wnd_ui", filename = "/shell/main_menu.lua" },
	{ name = "last_player_warning_wnd_ui", filename = "/shell/main_menu.lua" },
	{ name = "ask_for_profile_deletion_window_ui", filename = "/shell/main_menu.lua" },
	{ name = "no_more_profiles_wnd_ui", filename = "/shell/main_menu.lua" },
	{ name = "empty_profile_name_wnd_ui", filename = "/shell/main_menu.lua" },
	{ name = "first_profile_name_edit_wnd_ui", filename = "/shell/main_menu.lua" },
	{ name = "shell_font_presets_lua", filename = "/shell/font_presets.lua" },
	{ name = "profiles_panel_image", filename = "/shell/profiles_panel.png" },
	{ name = "question_panel_image", filename = "/shell/question_panel.png" },
	{ name = "notice_panel_image", filename = "/shell/notice_panel.png" },
	{ name = "choice_panel_image", filename = "/shell/choice_panel.png" },
	{ name = "authors_panel_image", filename = "/shell/authors_panel.png" },
	{ name = "mode_tile_image", filename = "/shell/mode_tile.png" },
	{ name = "mode_ice_image", filename = "/shell/mode_ice.png" },
	{ name = "mode_gold_image", filename = "/shell/mode_gold.png" },
	{ name = "hint_bubble_image", filename = "/shell/hint_bubble.png" },
	-- The scenes of the two pages and of the profiles window, cut from "shell_scene_sprites".
	{ name = "shell_scene_sxml", filename = "/shell/shell_scene_sprites.xml" },
	{ name = "main_menu_page_scene_xml", filename = "/shell/main_menu_page.xml" },
	{ name = "game_modes_page_scene_xml", filename = "/shell/game_modes_page.xml" },
	{ name = "profiles_wnd_scene_xml", filename = "/shell/profiles_wnd.xml" },
	{ name = "profiles_wnd_shadow_scene_xml", filename = "/shell/profiles_wnd_shadow.xml" },
	-- The achievements, ratings and statistics window (shell/main_menu.lua): its scene and its
	-- pages' scenes on the sheet "scene_sprites", and the scene copied into each achievement slot.
	{ name = "stat_achiev_rating_wnd_ui", filename = "/shell/main_menu.lua" },
	{ name = "stat_achiev_rating_wnd_scene_xml", filename = "/shell/stat_achiev_rating_wnd.xml" },
	{ name = "achievements_page_scene_xml", filename = "/shell/achievements_page.xml" },
	{ name = "achiev_controller_scene_xml", filename = "/shell/achiev_controller.xml" },
	{ name = "achiev_slot_ui_scene_xml", filename = "/shell/achiev_slot.xml" },
	{ name = "ratings_page_scene_xml", filename = "/shell/ratings_page.xml" },
	{ name = "stats_page_scene_xml", filename = "/shell/stats_page.xml" },
	{ name = "main_menu_sound", filename = "/sounds/main_menu.ogg" },

	-- The quest mode: its episodes (quest/quest_config.xml), the episodes' documents, backgrounds
	-- and levels "level_quest_<episode>_<level>_xml", the action part's two hint scenes and its sounds
	-- (sounds/camera_forward.lua, sounds/action_item.lua).
	{ name = "quest_config_xml", filename = "/quest/quest_config.xml" },
	{ name = "quest_episode_1_xml", filename = "/quest/episode_1.xml" },
	{ name = "quest_back_1_xml", filename = "/quest/quest_back_1.xml" },
	-- The backgrounds' door, key and key slot (art/quest/quest_sheet.lua).
	{ name = "quest_scene_sxml", filename = "/quest/quest_scene_sprites.xml" },
	{ name = "quest_sheet_image", filename = "/quest/quest_sheet.png" },
	-- The backgrounds' mill and stump (art/quest/quest_props.lua).
	{ name = "quest_props_image", filename = "/quest/quest_props.png" },
	{ name = "level_quest_1_1_xml", filename = "/levels/quest/level_1_1.xml" },
	{ name = "level_quest_1_2_xml", filename = "/levels/quest/level_1_2.xml" },
	{ name = "level_quest_1_3_xml", filename = "/levels/quest/level_1_3.xml" },
	{ name = "level_quest_1_4_xml", filename = "/levels/quest/level_1_4.xml" },
	{ name = "level_quest_1_5_xml", filename = "/levels/quest/level_1_5.xml" },
	{ name = "level_quest_1_6_xml", filename = "/levels/quest/level_1_6.xml" },
	{ name = "level_quest_1_7_xml", filename = "/levels/quest/level_1_7.xml" },
	{ name = "level_quest_1_8_xml", filename = "/levels/quest/level_1_8.xml" },
	{ name = "level_quest_1_9_xml", filename = "/levels/quest/level_1_9.xml" },
	{ name = "level_quest_1_10_xml", filename = "/levels/quest/level_1_10.xml" },
	-- The second episode: its document, background and levels.
	{ name = "quest_episode_2_xml", filename = "/quest/episode_2.xml" },
	{ name = "quest_back_2_xml", filename = "/quest/quest_back_2.xml" },
	{ name = "level_quest_2_1_xml", filename = "/levels/quest/level_2_1.xml" },
	{ name = "level_quest_2_2_xml", filename = "/levels/quest/level_2_2.xml" },
	{ name = "level_quest_2_3_xml", filename = "/levels/quest/level_2_3.xml" },
	{ name = "level_quest_2_4_xml", filename = "/levels/quest/level_2_4.xml" },
	{ name = "level_quest_2_5_xml", filename = "/levels/quest/level_2_5.xml" },
	{ name = "level_quest_2_6_xml", filename = "/levels/quest/level_2_6.xml" },
	{ name = "level_quest_2_7_xml", filename = "/levels/quest/level_2_7.xml" },
	{ name = "level_quest_2_8_xml", filename = "/levels/quest/level_2_8.xml" },
	{ name = "level_quest_2_9_xml", filename = "/levels/quest/level_2_9.xml" },
	{ name = "level_quest_2_10_xml", filename = "/levels/quest/level_2_10.xml" },
	-- The third episode: its document, background and levels.
	{ name = "quest_episode_3_xml", filename = "/quest/episode_3.xml" },
	{ name = "quest_back_3_xml", filename = "/quest/quest_back_3.xml" },
	{ name = "level_quest_3_1_xml", filename = "/levels/quest/level_3_1.xml" },
	{ name = "level_quest_3_2_xml", filename = "/levels/quest/level_3_2.xml" },
	{ name = "level_quest_3_3_xml", filename = "/levels/quest/level_3_3.xml" },
	{ name = "level_quest_3_4_xml", filename = "/levels/quest/level_3_4.xml" },
	{ name = "level_quest_3_5_xml", filename = "/levels/quest/level_3_5.xml" },
	{ name = "level_quest_3_6_xml", filename = "/levels/quest/level_3_6.xml" },
	{ name = "level_quest_3_7_xml", filename = "/levels/quest/level_3_7.xml" },
	{ name = "level_quest_3_8_xml", filename = "/levels/quest/level_3_8.xml" },
	{ name = "level_quest_3_9_xml", filename = "/levels/quest/level_3_9.xml" },
	{ name = "level_quest_3_10_xml", filename = "/levels/quest/level_3_10.xml" },
	{ name = "hint_on_object_xml", filename = "/quest/hint_on_object.xml" },
	{ name = "hint_on_trigger_xml", filename = "/quest/hint_on_trigger.xml" },
	{ name = "camera_forward_sound", filename = "/sounds/camera_forward.ogg" },
	{ name = "action_item_sound", filename = "/sounds/action_item.ogg" },
}
