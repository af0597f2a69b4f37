-- The package "default", part: the colour games of levels (the colour zone picture) and the puzzle
-- stage 5 level that brings it in. Zones play "right_pair_sound" of profiles.lua; the picture's
-- frames and sparks are the puzzle elements' sprites (puzzles.lua).
name = "default"
filelist = {
	-- The colour zone picture "Harbour flags", its zones, a level of ours, and puzzle level 5-6
	-- with its hint.
	{ name = "colour_zones_xml", filename = "/puzzles/colour_zones.xml" },
	{ name = "colour_zones_config_xml", filename = "/puzzles/colour_zones_config.xml" },
	{ name = "level_arcade_colour_zones_xml", filename = "/puzzles/level_colour_zones.xml" },
	{ name = "level_hint_colour_zones_xml", filename = "/puzzles/level_hint_colour_zones.xml" },
	{ name = "level_puzzle_5_6_xml", filename = "/levels/puzzle/level_5_6.xml" },
}
