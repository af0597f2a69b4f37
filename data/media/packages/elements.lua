-- The package "default", part: Level goals: goal displays, their scenes, sprites and sounds.
name = "default"
filelist = {
}
