-- The package "default", part: The game modes: in-game interfaces, mode configurations, menus and levels.
name = "default"
filelist = {
}
