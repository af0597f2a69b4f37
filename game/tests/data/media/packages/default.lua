name = "default"
filelist = {
}
