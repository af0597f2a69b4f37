-- main_menu_sound: the main menu's quiet loop, a slow two-chord pad that ends where it began.
duration = 8.0
sampleRate = 44100
channels = 2
quality = 0.3
peak = 0.35
seed = 11
serial = 124
voices = {
	{ wave = "sine", freq = 196, length = 4.0, attack = 1.2, decay = 2.8, pan = -0.4 },
	{ wave = "sine", freq = 247, length = 4.0, attack = 1.4, decay = 2.6, gain = 0.7, pan = 0.4 },
	{ wave = "triangle", freq = 294, length = 4.0, attack = 1.6, decay = 2.4, gain = 0.35, lowpass = 1200 },
	{ wave = "sine", start = 4.0, freq = 175, attack = 1.2, decay = 2.8, pan = 0.4 },
	{ wave = "sine", start = 4.0, freq = 220, attack = 1.4, decay = 2.6, gain = 0.7, pan = -0.4 },
	{ wave = "triangle", start = 4.0, freq = 262, attack = 1.6, decay = 2.4, gain = 0.35, lowpass = 1200 },
}
