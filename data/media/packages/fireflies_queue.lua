-- The package "default", part: the arcade games of the unlimited mode's fireflies and queue
-- variants and the chip queue of levels: their sprites, scenes, effects, sounds and test levels.
name = "default"
filelist = {
	-- The fireflies game: its sprite sheet and cuts, a firefly on a chip, the lantern, a caught firefly
	-- flying to the move counter, its burst and sound there; a fireflies level of ours.
	{ name = "firefly_sheet_image", filename = "/elements/firefly_sheet.png" },
	{ name = "firefly_sxml", filename = "/elements/firefly_sprites.xml" },
	{ name = "svetlyak_xml", filename = "/elements/svetlyak.xml" },
	{ name = "fonar_xml", filename = "/elements/fonar.xml" },
	{ name = "particle_from_light_xml", filename = "/elements/particle_from_light.xml" },
	{ name = "the_appearance_of_progress_fx", filename = "/elements/the_appearance_of_progress.xml" },
	{ name = "svetlyak_boom_sound", filename = "/sounds/arcade/svetlyak_boom.ogg" },
	{ name = "level_arcade_fireflies_xml", filename = "/elements/level_arcade_fireflies.xml" },

	-- The chip queue: its sprite sheet and cuts, the scale the roundels roll along, the burst of a hit
	-- roundel and its sound; a chip queue level of ours and the queue's hint. The unlimited queue adds the flask, its drain
	-- and its timer sound (looped by the element).
	{ name = "zuma_sheet_image", filename = "/elements/zuma_sheet.png" },
	{ name = "zuma_sxml", filename = "/elements/zuma_sprites.xml" },
	{ name = "shkala_zuma_xml", filename = "/elements/shkala_zuma.xml" },
	{ name = "remove_roundels_on_plates_fx", filename = "/elements/remove_roundels_on_plates.xml" },
	{ name = "right_chip_destroyed_sound", filename = "/sounds/arcade/right_chip_destroyed.ogg" },
	{ name = "level_arcade_queue_xml", filename = "/elements/level_arcade_queue.xml" },
	{ name = "level_hint_chip_queue_xml", filename = "/elements/level_hint_chip_queue.xml" },
	{ name = "kolba_xml", filename = "/elements/kolba.xml" },
	{ name = "sliv_fx", filename = "/elements/sliv.xml" },
	{ name = "kolba_timer_sound", filename = "/sounds/arcade/kolba_timer.ogg" },
}
