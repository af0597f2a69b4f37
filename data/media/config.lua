-- The game's configuration: the platforms it knows and the one it runs as.
config = {
	platforms = {
		{
			name = "desktop",
			-- Directory names looked up in filelist.lua, in this order.
			directories = { "common" },
			-- The virtual screen every layout is made for.
			resolution = { 1280, 960 },
			-- 0: letterbox (the whole screen stays visible); 1: fill the window down to the
			-- minimal aspect below, cropping the rest.
			fullscreenFitType = 0,
			fullscreenMinimalAspect = 1.33,
		},
	},
	currentPlatform = "desktop",
	currentLanguage = "en",
}
