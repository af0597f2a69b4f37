-- The package "default", part: the pairs race and the circle images (games of choices beside the
-- field) and the puzzle levels that bring them in. The race plays "right_pair_sound" of
-- profiles.lua and shows "tetris_warning_xml" (arcade_lines.lua) and "start_level_xml"
-- (elements.lua).
name = "default"
filelist = {
	-- The pairs race: its sprite sheet (art/arcade/pairs_race_sheet.lua), the gauge with the two
	-- slots (and its copy below the quest's chip goal), a level of ours and its hint (quest level
	-- 2_6 brings it in).
	{ name = "pairs_race_sheet_image", filename = "/arcade/pairs_race_sheet.png" },
	{ name = "pairs_race_sxml", filename = "/arcade/pairs_race_sprites.xml" },
	{ name = "pairs_race_xml", filename = "/arcade/pairs_race.xml" },
	{ name = "pairs_race_quest_xml", filename = "/arcade/pairs_race_quest.xml" },
	{ name = "level_arcade_pairs_race_xml", filename = "/arcade/level_arcade_pairs_race.xml" },
	{ name = "level_hint_pairs_race_xml", filename = "/arcade/level_hint_pairs_race.xml" },

	-- The circle images: their sheet (art/arcade/circle_images_sheet.lua), the three rings, a level
	-- of ours, and puzzle level 6-7 with its hint.
	{ name = "circle_images_sheet_image", filename = "/arcade/circle_images_sheet.png" },
	{ name = "circle_images_sxml", filename = "/arcade/circle_images_sprites.xml" },
	{ name = "circle_images_xml", filename = "/arcade/circle_images.xml" },
	{ name = "level_arcade_circle_images_xml", filename = "/arcade/level_arcade_circle_images.xml" },
	{ name = "level_hint_circle_images_xml", filename = "/arcade/level_hint_circle_images.xml" },
	{ name = "level_puzzle_6_7_xml", filename = "/levels/puzzle/level_6_7.xml" },
}
