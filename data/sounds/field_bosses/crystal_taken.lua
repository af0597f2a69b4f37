-- loc_4_3_getting_red_crystal_sound: the crystal is taken, a bright rising chime of three notes.
duration = 0.9
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.5
seed = 165
serial = 1651
voices = {
	{ wave = "sine", length = 0.4, freq = 784, attack = 0.005, decay = 0.3, gain = 0.5 },
	{ wave = "sine", start = 0.15, length = 0.4, freq = 988, attack = 0.005, decay = 0.3, gain = 0.5 },
	{ wave = "sine", start = 0.3, length = 0.55, freq = 1319, attack = 0.005, decay = 0.45, gain = 0.5 },
}
