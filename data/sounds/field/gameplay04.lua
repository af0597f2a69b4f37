-- gameplay04_sound: a level's music, a calm loop over two other chords that ends where it began.
duration = 8.0
sampleRate = 44100
channels = 2
quality = 0.3
peak = 0.3
seed = 24
serial = 304
voices = {
	{ wave = "sine", freq = 247, length = 4.0, attack = 0.8, decay = 3.2, pan = -0.3 },
	{ wave = "sine", freq = 311, length = 4.0, attack = 1.0, decay = 3.0, gain = 0.7, pan = 0.3 },
	{ wave = "triangle", freq = 370, length = 4.0, attack = 1.2, decay = 2.8, gain = 0.3, lowpass = 1400 },
	{ wave = "sine", start = 4.0, freq = 220, attack = 0.8, decay = 3.2, pan = 0.3 },
	{ wave = "sine", start = 4.0, freq = 277, attack = 1.0, decay = 3.0, gain = 0.7, pan = -0.3 },
	{ wave = "triangle", start = 4.0, freq = 330, attack = 1.2, decay = 2.8, gain = 0.3, lowpass = 1400 },
}
