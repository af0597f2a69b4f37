-- The package "default", part: What the game keeps for a player: achievements, ranks, top tables.
name = "default"
filelist = {
	-- Achievements (data/media/profiles/achievements.lua) and their badges (art/profiles/achievement_badges.lua).
	{ name = "achievements_lua", filename = "/profiles/achievements.lua" },
	{ name = "achievement_sprites_lua", filename = "/profiles/achievement_sprites.lua" },
	{ name = "achievement_badges_image", filename = "/profiles/achievement_badges.png" },
	-- The pop-up announcing a new achievement level (on the scene sheet "scene_sprites").
	{ name = "popup_achievement_ui_scene_xml", filename = "/profiles/popup_achievement.xml" },

	-- Ranks with their badges (art/profiles/rank_badges.lua, cut in shared_ui_sprites), top tables.
	{ name = "rank_config_xml", filename = "/profiles/rank_config.xml" },
	{ name = "shared_ui_sprites", filename = "/profiles/shared_ui_sprites.lua" },
	{ name = "rank_badges_image", filename = "/profiles/rank_badges.png" },
	{ name = "top_config_xml", filename = "/profiles/top_config.xml" },

	-- The options window (scene on the sheet "scene_sprites", widgets on "ui_sprites_lua") and the
	-- sample it plays at the new sound volume (sounds/right_pair.lua).
	{ name = "options_wnd_ui", filename = "/profiles/options_wnd.lua" },
	{ name = "options_wnd_scene_xml", filename = "/profiles/options_wnd.xml" },
	{ name = "right_pair_sound", filename = "/sounds/right_pair.ogg" },

	-- The in-game help: the main window with its pages, the small window at a level's start, and
	-- the three fixed help pages (all on the sheet "scene_sprites").
	{ name = "hint_window_ui", filename = "/profiles/hint_window.lua" },
	{ name = "hint_window_scene_xml", filename = "/profiles/hint_window.xml" },
	{ name = "help_wnd_small_ui", filename = "/profiles/help_wnd_small.lua" },
	{ name = "help_wnd_small_scene_xml", filename = "/profiles/help_wnd_small.xml" },
	{ name = "help_fire_xml", filename = "/profiles/help_fire.xml" },
	{ name = "help_combo_xml", filename = "/profiles/help_combo.xml" },
	{ name = "help_bonus_xml", filename = "/profiles/help_bonus.xml" },

	-- The level-end statistics window (scene on the sheet "scene_sprites", button on "ui_sprites_lua",
	-- rank badges from "shared_ui_sprites") and its award chord (sounds/stats_award.lua).
	{ name = "stats_wnd_puzzle_ui", filename = "/profiles/stats_wnd.lua" },
	{ name = "stats_wnd_scene_xml", filename = "/profiles/stats_wnd.xml" },
	{ name = "nagrada_okno_sound", filename = "/sounds/stats_award.ogg" },
}
