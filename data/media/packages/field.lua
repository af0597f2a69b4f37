-- The package "default", part: The game field: field and chip data, chip art, levels, field scenes and effects.
name = "default"
filelist = {
}
