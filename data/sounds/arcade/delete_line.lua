-- delete_line_sound: a line is hit, a bright rising pair of notes.
duration = 0.4
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.5
seed = 42
serial = 342
voices = {
	{ wave = "sine", length = 0.18, freq = 880, attack = 0.002, decay = 0.07 },
	{ wave = "sine", start = 0.09, length = 0.28, freq = 1319, attack = 0.002, decay = 0.1, gain = 0.7 },
	{ wave = "triangle", start = 0.09, length = 0.25, freq = 1760, attack = 0.002, decay = 0.08, gain = 0.25 },
}
