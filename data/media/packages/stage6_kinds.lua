-- The package "default", part: puzzle stage 6's first six levels, each the first home of a goal or
-- game kind (the shrinking zone, the absorbing bottom rows, the queue, the falling blocks, the rising
-- lines, the picture by colours), and the level hints that introduce them.
name = "default"
filelist = {
	{ name = "level_puzzle_6_1_xml", filename = "/levels/puzzle/level_6_1.xml" },
	{ name = "level_hint_zone_xml", filename = "/puzzle/level_hint_zone.xml" },
	{ name = "level_puzzle_6_2_xml", filename = "/levels/puzzle/level_6_2.xml" },
	{ name = "level_hint_absorb_xml", filename = "/puzzle/level_hint_absorb.xml" },
	{ name = "absorb_legend_xml", filename = "/elements/absorb_legend.xml" },
	{ name = "level_puzzle_6_3_xml", filename = "/levels/puzzle/level_6_3.xml" },
	{ name = "level_hint_queue_xml", filename = "/puzzle/level_hint_queue.xml" },
	{ name = "level_puzzle_6_4_xml", filename = "/levels/puzzle/level_6_4.xml" },
	{ name = "level_hint_blocks_xml", filename = "/puzzle/level_hint_blocks.xml" },
	{ name = "level_puzzle_6_5_xml", filename = "/levels/puzzle/level_6_5.xml" },
	{ name = "level_hint_lines_xml", filename = "/puzzle/level_hint_lines.xml" },
	{ name = "lines_config_6_5_xml", filename = "/puzzle/lines_config_6_5.xml" },
	{ name = "level_puzzle_6_6_xml", filename = "/levels/puzzle/level_6_6.xml" },
	{ name = "level_hint_picture_xml", filename = "/puzzle/level_hint_picture.xml" },
}
