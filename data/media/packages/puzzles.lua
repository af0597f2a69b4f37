-- The package "default", part: the puzzle elements: their sheets, scenes, configuration files,
-- sounds and test levels. Every puzzle plays "right_pair_sound" of profiles.lua.
name = "default"
filelist = {
	-- Every puzzle: how the sheets below are cut, and the grid template each puzzle loads.
	{ name = "puzzle_pieces_sxml", filename = "/puzzles/puzzle_pieces_sprites.xml" },
	{ name = "puzzle_grid_tpl_xml", filename = "/puzzles/puzzle_grid.xml" },

	-- Picture puzzle: the picture and its marks (art/puzzles/picture_sheet.lua), the picture cut
	-- into nine pieces, its pieces by cell and by colour, and the test levels.
	{ name = "puzzle_pieces_image", filename = "/puzzles/picture_sheet.png" },
	{ name = "picture_puzzle_xml", filename = "/puzzles/picture_puzzle.xml" },
	{ name = "picture_puzzle_config_xml", filename = "/puzzles/picture_puzzle_config.xml" },
	{ name = "picture_puzzle_colours_config_xml", filename = "/puzzles/picture_puzzle_colours_config.xml" },
	{ name = "level_puzzle_picture_xml", filename = "/puzzles/level_picture.xml" },
	{ name = "level_puzzle_picture_colours_xml", filename = "/puzzles/level_picture_colours.xml" },
}
