-- combo1_sound: combo level 1: a bright two-note chime, a whole tone higher each level.
duration = 0.3
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.6
seed = 31
serial = 231
voices = {
	{ wave = "sine", start = 0.0, length = 0.14, freq = 523, attack = 0.003, decay = 0.05 },
	{ wave = "sine", start = 0.08, length = 0.22, freq = 784, attack = 0.003, decay = 0.08 },
	{ wave = "triangle", start = 0.08, length = 0.2, freq = 1568, attack = 0.003, decay = 0.06, gain = 0.15 },
}
