-- An options window whose description has no scene: the bars keep their places and the window
-- works without the scene's nodes and markers.
OptionsWindow = {
	id = "OptionsWindow", class = "UIWidget", position = { 100, 100 },
	childs = {
		{ id = "musicProgressBar", class = "UIProgressBar", position = { 10, 20 } },
		{ id = "soundsProgressBar", class = "UIProgressBar", position = { 10, 60 } },
	},
}
