-- The package "default", part: the rising lines and the falling blocks (arcade games over the field).
name = "default"
filelist = {
	-- The games' sprite sheet (art/arcade/tetris_sheet.lua) and how its sprites are cut.
	{ name = "tetris_sheet_image", filename = "/arcade/tetris_sheet.png" },
	{ name = "tetris_sxml", filename = "/arcade/tetris_sprites.xml" },
	-- One cell of a line or block; a line or a row rising in, a line hit or a row cleared.
	{ name = "tetris_plashka_xml", filename = "/arcade/tetris_plashka.xml" },
	{ name = "create_line_sound", filename = "/sounds/arcade/create_line.ogg" },
	{ name = "delete_line_sound", filename = "/sounds/arcade/delete_line.ogg" },
	-- The rising lines: the field's mask, the warning at the top, the stage table, the candle gauge,
	-- a hit line's cells, and a test level.
	{ name = "gamefield_stencil_xml", filename = "/arcade/gamefield_stencil.xml" },
	{ name = "tetris_warning_xml", filename = "/arcade/tetris_warning.xml" },
	{ name = "tetris_config_xml", filename = "/arcade/tetris_config.xml" },
	{ name = "svecha_xml", filename = "/arcade/svecha.xml" },
	{ name = "delete_an_entire_row_1_cell_fx", filename = "/arcade/delete_row_cell.xml" },
	{ name = "level_arcade_lines_xml", filename = "/arcade/level_arcade_lines.xml" },
	-- The falling blocks: the zone of the top rows, the rise scale with the next row's pattern, the
	-- warning, a full row being cleared, and a test level.
	{ name = "tetris_zone_xml", filename = "/arcade/tetris_zone.xml" },
	{ name = "shkala_tetris_xml", filename = "/arcade/shkala_tetris.xml" },
	{ name = "tetris_warning_1_xml", filename = "/arcade/tetris_warning_1.xml" },
	{ name = "delete_an_entire_row_fx", filename = "/arcade/delete_row.xml" },
	{ name = "level_arcade_blocks_xml", filename = "/arcade/level_arcade_blocks.xml" },
	{ name = "level_arcade_endless_blocks_xml", filename = "/arcade/level_arcade_endless_blocks.xml" },
	-- The unlimited falling blocks' glass.
	{ name = "stakan_xml", filename = "/arcade/stakan.xml" },
}
