-- gameplay03_sound: a level's music, a calm loop over two other chords that ends where it began.
duration = 8.0
sampleRate = 44100
channels = 2
quality = 0.3
peak = 0.3
seed = 23
serial = 303
voices = {
	{ wave = "sine", freq = 175, length = 4.0, attack = 0.8, decay = 3.2, pan = -0.3 },
	{ wave = "sine", freq = 220, length = 4.0, attack = 1.0, decay = 3.0, gain = 0.7, pan = 0.3 },
	{ wave = "triangle", freq = 262, length = 4.0, attack = 1.2, decay = 2.8, gain = 0.3, lowpass = 1400 },
	{ wave = "sine", start = 4.0, freq = 196, attack = 0.8, decay = 3.2, pan = 0.3 },
	{ wave = "sine", start = 4.0, freq = 247, attack = 1.0, decay = 3.0, gain = 0.7, pan = -0.3 },
	{ wave = "triangle", start = 4.0, freq = 294, attack = 1.2, decay = 2.8, gain = 0.3, lowpass = 1400 },
}
