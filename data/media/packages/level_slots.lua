-- The package "default", part: the puzzle level slots that are the homes of element kinds still
-- being built (stage 5 and stage 6's last level). Until a kind's own level arrives its slot holds a
-- plain goal level, one line each, so that every stage has its eight levels.
name = "default"
filelist = {
	{ name = "level_puzzle_5_1_xml", filename = "/levels/puzzle/level_5_1.xml" },
	{ name = "level_puzzle_5_2_xml", filename = "/levels/puzzle/level_5_2.xml" },
}
