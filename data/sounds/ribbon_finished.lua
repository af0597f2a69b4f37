-- ribbon_finished_sound: a short bright chime when a comet reaches the score.
duration = 0.3
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.55
seed = 12
serial = 112
voices = {
	{ wave = "sine", length = 0.28, freq = 1568, attack = 0.002, decay = 0.07 },
	{ wave = "sine", start = 0.03, length = 0.25, freq = 2093, attack = 0.002, decay = 0.06, gain = 0.6 },
	{ wave = "triangle", length = 0.1, freq = 784, attack = 0.001, decay = 0.03, gain = 0.3 },
}
