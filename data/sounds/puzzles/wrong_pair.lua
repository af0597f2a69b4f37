-- wrong_pair_sound: two cards of different kinds, a low falling pair of notes.
duration = 0.45
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.55
seed = 55
serial = 533
voices = {
	{ wave = "triangle", length = 0.2, freq = 392, attack = 0.01, decay = 0.1 },
	{ wave = "triangle", start = 0.14, length = 0.28, freq = 311, attack = 0.01, decay = 0.16 },
}
