-- Sounds loaded when the main menu is built. filename: a sound resource of "default";
-- group: 0 sounds, 1 music, 2 ambient; looped: a number, non-zero loops; priority: larger wins.
SoundResources = {
	{ filename = "button_clicked_sound", volume = 0.8, group = 0, looped = 0, priority = 10 },
}
