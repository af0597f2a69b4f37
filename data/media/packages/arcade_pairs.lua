-- The package "default", part: the pairs race (a game of choices beside the field) and the puzzle
-- level that brings it in. The race plays "right_pair_sound" of profiles.lua and shows
-- "tetris_warning_xml" (arcade_lines.lua) and "start_level_xml" (elements.lua).
name = "default"
filelist = {
	-- The pairs race: its sprite sheet (art/arcade/pairs_race_sheet.lua), the gauge with the two
	-- slots, a level of ours, and puzzle level 5-7 with its hint.
	{ name = "pairs_race_sheet_image", filename = "/arcade/pairs_race_sheet.png" },
	{ name = "pairs_race_sxml", filename = "/arcade/pairs_race_sprites.xml" },
	{ name = "pairs_race_xml", filename = "/arcade/pairs_race.xml" },
	{ name = "level_arcade_pairs_race_xml", filename = "/arcade/level_arcade_pairs_race.xml" },
	{ name = "level_hint_pairs_race_xml", filename = "/arcade/level_hint_pairs_race.xml" },
	{ name = "level_puzzle_5_7_xml", filename = "/levels/puzzle/level_5_7.xml" },
}
