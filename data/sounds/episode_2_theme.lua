-- episode_2_theme_sound: the firefly marsh movie's sound track, a low warm drone under small high
-- notes that come in one by one, like the lights rising over the water.
duration = 4.0
sampleRate = 44100
channels = 2
quality = 0.3
peak = 0.55
seed = 6
serial = 103
voices = {
	{ wave = "sine", freq = 147, freqEnd = 147, attack = 1.0, decay = 1.8, pan = -0.2 },
	{ wave = "triangle", freq = 220, freqEnd = 220, attack = 1.2, decay = 1.6, gain = 0.5, pan = 0.2 },
	{ wave = "sine", start = 0.4, length = 0.6, freq = 880, attack = 0.05, decay = 0.5, gain = 0.25, pan = -0.5 },
	{ wave = "sine", start = 0.9, length = 0.6, freq = 988, attack = 0.05, decay = 0.5, gain = 0.25, pan = 0.5 },
	{ wave = "sine", start = 1.4, length = 0.6, freq = 1175, attack = 0.05, decay = 0.5, gain = 0.22 },
	{ wave = "sine", start = 1.9, length = 0.7, freq = 988, attack = 0.05, decay = 0.6, gain = 0.22, pan = 0.4 },
	{ wave = "sine", start = 2.4, length = 1.4, freq = 1319, attack = 0.05, decay = 1.2, gain = 0.2, pan = -0.4 },
}
