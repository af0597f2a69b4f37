-- Sounds loaded when the main menu is built. filename: a sound resource of "default";
-- group: 0 sounds, 1 music, 2 ambient; looped: a number, non-zero loops; priority: larger wins.
SoundResources = {
	{ filename = "button_clicked_sound", volume = 0.8, group = 0, looped = 0, priority = 10 },
	-- The rising lines and falling blocks: a line or row rises in, a line is hit or a row cleared.
	{ filename = "create_line_sound", volume = 0.7, group = 0, looped = 0, priority = 5 },
	{ filename = "delete_line_sound", volume = 0.8, group = 0, looped = 0, priority = 6 },
	-- The moving chip slides one cell along its road.
	{ filename = "move_chip_sound", volume = 0.7, group = 0, looped = 0, priority = 4 },
	-- The wandering boss is hit; the crystal behind the fog is taken.
	{ filename = "loc_4_3_boss_hitted_sound", volume = 0.8, group = 0, looped = 0, priority = 31 },
	{ filename = "loc_4_3_getting_red_crystal_sound", volume = 0.8, group = 0, looped = 0, priority = 10 },
	-- A bell of a stepping line lights.
	{ filename = "lenta_color_sound", volume = 0.7, group = 0, looped = 0, priority = 4 },
}
