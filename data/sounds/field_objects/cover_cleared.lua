-- cover_cleared_sound: frosted panes over the field clear, a short glassy chime.
duration = 0.3
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.45
seed = 53
serial = 522
voices = {
	{ wave = "sine", length = 0.22, freq = 2093, attack = 0.002, decay = 0.07 },
	{ wave = "sine", start = 0.03, length = 0.2, freq = 3136, attack = 0.002, decay = 0.06, gain = 0.4 },
	{ wave = "noise", length = 0.04, attack = 0.001, decay = 0.015, gain = 0.12 },
}
