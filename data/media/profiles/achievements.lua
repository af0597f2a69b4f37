-- The achievements, read once at start-up. achievementType: 0 levelled by levelThresholds, 1
-- levelled and counted again in every level, 2 one step, 3 a mode unlock (announced, not listed).
-- A listed achievement has its slot on the achievements page (containerId) and the badges of that
-- slot, ac_<slot>_on and ac_<slot>_off of achievement_sprites.lua. Title and description are the
-- text keys <name>_TITLE and <name>_DESC.

-- id, name, achievementType, slot (none: not listed), levelThresholds
local list = {
	{ 1, "AC_CAMPAIGN_COMPLETE", 2, 0 },
	{ 2, "AC_PUZZLE_COMPLETE", 2, 1 },
	{ 3, "AC_GATHER_ALL_GOLD_PUZZLE", 2, 2 },
	{ 4, "AC_RELAX_SCORES", 0, 3, { 100000, 1000000, 5000000 } },
	{ 5, "AC_GATHER_CHIPS", 0, 4, { 1000, 10000, 100000 } },
	{ 6, "AC_SUMMON_FIRE_HELPER", 0, 5, { 10, 50, 200 } },
	{ 7, "AC_GAME_WITHOUT_FIRE_HELPER", 0, 6, { 5, 25, 100 } },
	{ 8, "AC_SUPER_MODE_ACTIVATED", 1, 7, { 1, 2, 3 } },
	{ 9, "AC_GATHER_PHOENIX", 0, 8, { 5, 25, 100 } },
	{ 10, "AC_GATHER_FIRE_CHIPS_1LVL", 1, 9, { 3, 6, 10 } },
	{ 11, "AC_GATHER_FIRE_CHIPS_2LVL", 1, 10, { 2, 4, 6 } },
	{ 12, "AC_GATHER_ALL_GOLD_AWARDS", 2, 11 },
	{ 13, "AVAILABLE_PUZZLE_MODE", 3 },
	{ 14, "AVAILABLE_FIREFLIES_MODE", 3 },
	{ 15, "AVAILABLE_LINES_MODE", 3 },
	{ 16, "AVAILABLE_TIME_MODE", 3 },
	{ 17, "AVAILABLE_QUEUE_MODE", 3 },
	{ 18, "AVAILABLE_RELAX_MODE", 3 },
	{ 19, "AC_FIREFLIES_COMPLETE", 0, 12, { 1, 5, 20 } },
	{ 20, "AC_LINE_COMPLETE", 0, 13, { 1, 5, 20 } },
	{ 21, "AC_TETRIS_COMPLETE", 0, 14, { 1, 5, 20 } },
	{ 22, "AC_QUEUE_COMPLETE", 0, 15, { 1, 5, 20 } },
}

Achievements = {}
for i, row in ipairs(list) do
	local name, slot = row[2], row[4]
	local achievement = { id = row[1], name = name, achievementType = row[3],
	                      title = "#" .. name .. "_TITLE", desc = "#" .. name .. "_DESC",
	                      levelThresholds = row[5] }
	if slot then
		achievement.containerId = slot
		achievement.activeImageName = "achievement_sprites_lua"
		achievement.activeImageTable = "ac_" .. slot .. "_on"
		achievement.inactiveImageName = "achievement_sprites_lua"
		achievement.inactiveImageTable = "ac_" .. slot .. "_off"
	end
	Achievements[i] = achievement
end
