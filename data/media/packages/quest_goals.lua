-- The package "default", part: the level hints of the quest levels that bring in a goal display of
-- their own in episodes 2 and 3, and the "Together" panel placed for the quest.
name = "default"
filelist = {
	{ name = "level_hint_quest_bottles_xml", filename = "/quest/level_hint_quest_bottles.xml" },
	{ name = "level_hint_quest_water_xml", filename = "/quest/level_hint_quest_water.xml" },
	{ name = "level_hint_quest_fish_xml", filename = "/quest/level_hint_quest_fish.xml" },
	{ name = "level_hint_quest_amulet_xml", filename = "/quest/level_hint_quest_amulet.xml" },
	{ name = "quest_together_progress_xml", filename = "/quest/quest_together_progress.xml" },
	{ name = "level_hint_quest_together_xml", filename = "/quest/level_hint_quest_together.xml" },
}
