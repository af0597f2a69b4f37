-- bomb_destroyed2_sound: a cross chip goes off: a deeper thump with a long burst.
duration = 0.55
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.7
seed = 15
serial = 205
voices = {
	{ wave = "sine", length = 0.5, freq = 110, freqEnd = 40, attack = 0.002, decay = 0.14 },
	{ wave = "noise", length = 0.4, attack = 0.001, decay = 0.1, gain = 0.65, lowpass = 2000 },
	{ wave = "noise", start = 0.08, length = 0.2, attack = 0.002, decay = 0.05, gain = 0.3, lowpass = 5000 },
}
