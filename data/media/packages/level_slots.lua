-- The package "default", part: the puzzle level slots that are the homes of the element kinds
-- (stage 3's last two levels and stage 4). Until a kind's own level arrives its slot holds a plain
-- goal level, one line each, so that every stage has its eight levels.
name = "default"
filelist = {
	{ name = "level_puzzle_4_1_xml", filename = "/levels/puzzle/level_4_1.xml" },
	{ name = "level_puzzle_4_2_xml", filename = "/levels/puzzle/level_4_2.xml" },
}
