-- The package "default", part: What the game keeps for a player: achievements, ranks, top tables.
name = "default"
filelist = {
}
