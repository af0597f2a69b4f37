-- combo3_sound: combo level 3: a bright two-note chime, a whole tone higher each level.
duration = 0.3
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.6
seed = 33
serial = 233
voices = {
	{ wave = "sine", start = 0.0, length = 0.14, freq = 659, attack = 0.003, decay = 0.05 },
	{ wave = "sine", start = 0.08, length = 0.22, freq = 988, attack = 0.003, decay = 0.08 },
	{ wave = "triangle", start = 0.08, length = 0.2, freq = 1976, attack = 0.003, decay = 0.06, gain = 0.15 },
}
