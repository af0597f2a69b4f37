-- The package "default", part: the puzzle elements: their sheets, scenes, configuration files,
-- sounds and test levels. Every puzzle plays "right_pair_sound" of profiles.lua.
name = "default"
filelist = {
	-- Every puzzle: how the sheets below are cut, and the grid template each puzzle loads.
	{ name = "puzzle_element_sxml", filename = "/puzzles/puzzle_element_sprites.xml" },
	{ name = "puzzle_grid_tpl_xml", filename = "/puzzles/puzzle_grid.xml" },

	-- Picture puzzle: the picture and its marks (art/puzzles/picture_sheet.lua), the picture cut
	-- into nine pieces, its pieces by cell and by colour, and the test levels.
	{ name = "puzzle_picture_image", filename = "/puzzles/picture_sheet.png" },
	{ name = "picture_puzzle_xml", filename = "/puzzles/picture_puzzle.xml" },
	{ name = "picture_puzzle_config_xml", filename = "/puzzles/picture_puzzle_config.xml" },
	{ name = "picture_puzzle_colours_config_xml", filename = "/puzzles/picture_puzzle_colours_config.xml" },
	{ name = "level_puzzle_picture_xml", filename = "/puzzles/level_picture.xml" },
	{ name = "level_puzzle_picture_colours_xml", filename = "/puzzles/level_picture_colours.xml" },

	-- Memory pairs: the cards' sheet (art/puzzles/pairs_sheet.lua), the cards and their kinds, a
	-- card turning over, two cards of different kinds, and the test level.
	{ name = "puzzle_pairs_image", filename = "/puzzles/pairs_sheet.png" },
	{ name = "memory_pairs_xml", filename = "/puzzles/memory_pairs.xml" },
	{ name = "memory_pairs_config_xml", filename = "/puzzles/memory_pairs_config.xml" },
	{ name = "image_open_sound", filename = "/sounds/puzzles/image_open.ogg" },
	{ name = "wrong_pair_sound", filename = "/sounds/puzzles/wrong_pair.ogg" },
	{ name = "level_puzzle_pairs_xml", filename = "/puzzles/level_pairs.xml" },

	-- Turning picture and rotation paths: their sheet (art/puzzles/turning_sheet.lua), the picture
	-- with its arrows and its step, the rings of gems with their places and paths, and the test
	-- levels.
	{ name = "puzzle_turning_image", filename = "/puzzles/turning_sheet.png" },
	{ name = "turning_picture_xml", filename = "/puzzles/turning_picture.xml" },
	{ name = "rotate_image_sound", filename = "/sounds/puzzles/rotate_image.ogg" },
	{ name = "level_puzzle_turning_xml", filename = "/puzzles/level_turning.xml" },
	{ name = "rotation_paths_xml", filename = "/puzzles/rotation_paths.xml" },
	{ name = "rotation_game_config_xml", filename = "/puzzles/rotation_config.xml" },
	{ name = "level_puzzle_rotation_xml", filename = "/puzzles/level_rotation.xml" },

	-- Circle puzzle: its sheet (art/puzzles/circles_sheet.lua), the circles and their file, and the
	-- test level.
	{ name = "puzzle_circles_image", filename = "/puzzles/circles_sheet.png" },
	{ name = "circle_puzzle_xml", filename = "/puzzles/circle_puzzle.xml" },
	{ name = "circle_puzzle_config_xml", filename = "/puzzles/circle_puzzle_config.xml" },
	{ name = "level_puzzle_circle_xml", filename = "/puzzles/level_circle.xml" },
}
