-- The package "default", part: The game shell: logo, loading scene, shade, post-processing shaders, main menu and its windows.
name = "default"
filelist = {
}
