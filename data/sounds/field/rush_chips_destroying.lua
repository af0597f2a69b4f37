-- rush_chips_destroying_sound: chips burning in the rush: a low whoosh with a crackle.
duration = 0.35
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.6
seed = 12
serial = 202
voices = {
	{ wave = "noise", length = 0.33, attack = 0.02, decay = 0.09, gain = 0.7, lowpass = 1400 },
	{ wave = "sine", length = 0.3, freq = 220, freqEnd = 440, attack = 0.01, decay = 0.08, gain = 0.6 },
	{ wave = "noise", start = 0.05, length = 0.05, attack = 0.001, decay = 0.01, gain = 0.3, lowpass = 7000 },
}
