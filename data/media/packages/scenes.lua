-- The package "default", part: Animated scenes: scene XML, their sprite sheets and the scenes' art.
name = "default"
filelist = {
}
