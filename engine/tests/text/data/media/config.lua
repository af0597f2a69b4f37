config = {
	platforms = { { name = "test", directories = { "common" }, resolution = { 1024, 768 } } },
	currentPlatform = "test",
	currentLanguage = "xx",
}
