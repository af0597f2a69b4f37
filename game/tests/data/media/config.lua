config = {
	platforms = {
		{ name = "test", directories = { "common" }, resolution = { 800, 600 },
		  fullscreenFitType = 1, fullscreenMinimalAspect = 1.25 },
	},
	currentPlatform = "test",
	currentLanguage = "en",
}
