-- lenta_color_sound: a bell of a line lights, one bright small chime that rings out.
duration = 0.6
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.5
seed = 62
serial = 621
voices = {
	{ wave = "sine", length = 0.55, freq = 1046, attack = 0.003, decay = 0.45 },
	{ wave = "sine", length = 0.4, freq = 2093, attack = 0.003, decay = 0.25, gain = 0.35 },
	{ wave = "sine", length = 0.3, freq = 2637, attack = 0.003, decay = 0.15, gain = 0.2 },
	{ wave = "noise", length = 0.02, attack = 0.001, decay = 0.01, gain = 0.1 },
}
