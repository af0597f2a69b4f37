-- bonus_group_sound: a long line flies together: three rising notes.
duration = 0.34
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.6
seed = 13
serial = 203
voices = {
	{ wave = "sine", start = 0.0, length = 0.12, freq = 784, attack = 0.003, decay = 0.04 },
	{ wave = "sine", start = 0.09, length = 0.12, freq = 988, attack = 0.003, decay = 0.04 },
	{ wave = "sine", start = 0.18, length = 0.16, freq = 1175, attack = 0.003, decay = 0.06 },
	{ wave = "triangle", start = 0.18, length = 0.16, freq = 2350, attack = 0.003, decay = 0.05, gain = 0.2 },
}
