-- The achievements: one table per achievement, read once at start-up. achievementType: 0
-- levelled by levelThresholds, 1 levelled and counted again in every level, 2 one step, 3 a
-- mode unlock (announced, not listed). containerId is the slot on the achievements page; titles
-- and descriptions starting with "#" are text keys. Badges: achievement_sprites.lua.
Achievements = {
	{ id = 1, name = "AC_CAMPAIGN_COMPLETE", achievementType = 2,
	  title = "#AC_CAMPAIGN_COMPLETE_TITLE", desc = "#AC_CAMPAIGN_COMPLETE_DESC",
	  containerId = 0,
	  activeImageName = "achievement_sprites_lua", activeImageTable = "ac_0_on",
	  inactiveImageName = "achievement_sprites_lua", inactiveImageTable = "ac_0_off"
	},
	{ id = 2, name = "AC_PUZZLE_COMPLETE", achievementType = 2,
	  title = "#AC_PUZZLE_COMPLETE_TITLE", desc = "#AC_PUZZLE_COMPLETE_DESC",
	  containerId = 1,
	  activeImageName = "achievement_sprites_lua", activeImageTable = "ac_1_on",
	  inactiveImageName = "achievement_sprites_lua", inactiveImageTable = "ac_1_off"
	},
	{ id = 3, name = "AC_GATHER_ALL_GOLD_PUZZLE", achievementType = 2,
	  title = "#AC_GATHER_ALL_GOLD_PUZZLE_TITLE", desc = "#AC_GATHER_ALL_GOLD_PUZZLE_DESC",
	  containerId = 2,
	  activeImageName = "achievement_sprites_lua", activeImageTable = "ac_2_on",
	  inactiveImageName = "achievement_sprites_lua", inactiveImageTable = "ac_2_off"
	},
	{ id = 4, name = "AC_RELAX_SCORES", achievementType = 0,
	  title = "#AC_RELAX_SCORES_TITLE", desc = "#AC_RELAX_SCORES_DESC",
	  containerId = 3,
	  activeImageName = "achievement_sprites_lua", activeImageTable = "ac_3_on",
	  inactiveImageName = "achievement_sprites_lua", inactiveImageTable = "ac_3_off",
	  levelThresholds = { 100000, 1000000, 5000000 }
	},
	{ id = 5, name = "AC_GATHER_CHIPS", achievementType = 0,
	  title = "#AC_GATHER_CHIPS_TITLE", desc = "#AC_GATHER_CHIPS_DESC",
	  containerId = 4,
	  activeImageName = "achievement_sprites_lua", activeImageTable = "ac_4_on",
	  inactiveImageName = "achievement_sprites_lua", inactiveImageTable = "ac_4_off",
	  levelThresholds = { 1000, 10000, 100000 }
	},
	{ id = 6, name = "AC_SUMMON_FIRE_HELPER", achievementType = 0,
	  title = "#AC_SUMMON_FIRE_HELPER_TITLE", desc = "#AC_SUMMON_FIRE_HELPER_DESC",
	  containerId = 5,
	  activeImageName = "achievement_sprites_lua", activeImageTable = "ac_5_on",
	  inactiveImageName = "achievement_sprites_lua", inactiveImageTable = "ac_5_off",
	  levelThresholds = { 10, 50, 200 }
	},
	{ id = 7, name = "AC_GAME_WITHOUT_FIRE_HELPER", achievementType = 0,
	  title = "#AC_GAME_WITHOUT_FIRE_HELPER_TITLE", desc = "#AC_GAME_WITHOUT_FIRE_HELPER_DESC",
	  containerId = 6,
	  activeImageName = "achievement_sprites_lua", activeImageTable = "ac_6_on",
	  inactiveImageName = "achievement_sprites_lua", inactiveImageTable = "ac_6_off",
	  levelThresholds = { 5, 25, 100 }
	},
	{ id = 8, name = "AC_SUPER_MODE_ACTIVATED", achievementType = 1,
	  title = "#AC_SUPER_MODE_ACTIVATED_TITLE", desc = "#AC_SUPER_MODE_ACTIVATED_DESC",
	  containerId = 7,
	  activeImageName = "achievement_sprites_lua", activeImageTable = "ac_7_on",
	  inactiveImageName = "achievement_sprites_lua", inactiveImageTable = "ac_7_off",
	  levelThresholds = { 1, 2, 3 }
	},
	{ id = 9, name = "AC_GATHER_PHOENIX", achievementType = 0,
	  title = "#AC_GATHER_PHOENIX_TITLE", desc = "#AC_GATHER_PHOENIX_DESC",
	  containerId = 8,
	  activeImageName = "achievement_sprites_lua", activeImageTable = "ac_8_on",
	  inactiveImageName = "achievement_sprites_lua", inactiveImageTable = "ac_8_off",
	  levelThresholds = { 5, 25, 100 }
	},
	{ id = 10, name = "AC_GATHER_FIRE_CHIPS_1LVL", achievementType = 1,
	  title = "#AC_GATHER_FIRE_CHIPS_1LVL_TITLE", desc = "#AC_GATHER_FIRE_CHIPS_1LVL_DESC",
	  containerId = 9,
	  activeImageName = "achievement_sprites_lua", activeImageTable = "ac_9_on",
	  inactiveImageName = "achievement_sprites_lua", inactiveImageTable = "ac_9_off",
	  levelThresholds = { 3, 6, 10 }
	},
	{ id = 11, name = "AC_GATHER_FIRE_CHIPS_2LVL", achievementType = 1,
	  title = "#AC_GATHER_FIRE_CHIPS_2LVL_TITLE", desc = "#AC_GATHER_FIRE_CHIPS_2LVL_DESC",
	  containerId = 10,
	  activeImageName = "achievement_sprites_lua", activeImageTable = "ac_10_on",
	  inactiveImageName = "achievement_sprites_lua", inactiveImageTable = "ac_10_off",
	  levelThresholds = { 2, 4, 6 }
	},
	{ id = 12, name = "AC_GATHER_ALL_GOLD_AWARDS", achievementType = 2,
	  title = "#AC_GATHER_ALL_GOLD_AWARDS_TITLE", desc = "#AC_GATHER_ALL_GOLD_AWARDS_DESC",
	  containerId = 11,
	  activeImageName = "achievement_sprites_lua", activeImageTable = "ac_11_on",
	  inactiveImageName = "achievement_sprites_lua", inactiveImageTable = "ac_11_off"
	},
	{ id = 13, name = "AVAILABLE_PUZZLE_MODE", achievementType = 3,
	  title = "#AVAILABLE_PUZZLE_MODE_TITLE", desc = "#AVAILABLE_PUZZLE_MODE_DESC"
	},
	{ id = 14, name = "AVAILABLE_FIREFLIES_MODE", achievementType = 3,
	  title = "#AVAILABLE_FIREFLIES_MODE_TITLE", desc = "#AVAILABLE_FIREFLIES_MODE_DESC"
	},
	{ id = 15, name = "AVAILABLE_LINES_MODE", achievementType = 3,
	  title = "#AVAILABLE_LINES_MODE_TITLE", desc = "#AVAILABLE_LINES_MODE_DESC"
	},
	{ id = 16, name = "AVAILABLE_TIME_MODE", achievementType = 3,
	  title = "#AVAILABLE_TIME_MODE_TITLE", desc = "#AVAILABLE_TIME_MODE_DESC"
	},
	{ id = 17, name = "AVAILABLE_QUEUE_MODE", achievementType = 3,
	  title = "#AVAILABLE_QUEUE_MODE_TITLE", desc = "#AVAILABLE_QUEUE_MODE_DESC"
	},
	{ id = 18, name = "AVAILABLE_RELAX_MODE", achievementType = 3,
	  title = "#AVAILABLE_RELAX_MODE_TITLE", desc = "#AVAILABLE_RELAX_MODE_DESC"
	},
	{ id = 19, name = "AC_FIREFLIES_COMPLETE", achievementType = 0,
	  title = "#AC_FIREFLIES_COMPLETE_TITLE", desc = "#AC_FIREFLIES_COMPLETE_DESC",
	  containerId = 12,
	  activeImageName = "achievement_sprites_lua", activeImageTable = "ac_12_on",
	  inactiveImageName = "achievement_sprites_lua", inactiveImageTable = "ac_12_off",
	  levelThresholds = { 1, 5, 20 }
	},
	{ id = 20, name = "AC_LINE_COMPLETE", achievementType = 0,
	  title = "#AC_LINE_COMPLETE_TITLE", desc = "#AC_LINE_COMPLETE_DESC",
	  containerId = 13,
	  activeImageName = "achievement_sprites_lua", activeImageTable = "ac_13_on",
	  inactiveImageName = "achievement_sprites_lua", inactiveImageTable = "ac_13_off",
	  levelThresholds = { 1, 5, 20 }
	},
	{ id = 21, name = "AC_TETRIS_COMPLETE", achievementType = 0,
	  title = "#AC_TETRIS_COMPLETE_TITLE", desc = "#AC_TETRIS_COMPLETE_DESC",
	  containerId = 14,
	  activeImageName = "achievement_sprites_lua", activeImageTable = "ac_14_on",
	  inactiveImageName = "achievement_sprites_lua", inactiveImageTable = "ac_14_off",
	  levelThresholds = { 1, 5, 20 }
	},
	{ id = 22, name = "AC_QUEUE_COMPLETE", achievementType = 0,
	  title = "#AC_QUEUE_COMPLETE_TITLE", desc = "#AC_QUEUE_COMPLETE_DESC",
	  containerId = 15,
	  activeImageName = "achievement_sprites_lua", activeImageTable = "ac_15_on",
	  inactiveImageName = "achievement_sprites_lua", inactiveImageTable = "ac_15_off",
	  levelThresholds = { 1, 5, 20 }
	},
}
