-- The package "default", part: User interfaces: _ui description tables, their scenes and art.
name = "default"
filelist = {
}
