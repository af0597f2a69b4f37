-- cross_boom_sound: lightning strikes a crossing, a sharp crack over a short low rumble.
duration = 0.5
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.6
seed = 56
serial = 561
voices = {
	{ wave = "noise", length = 0.08, attack = 0.001, decay = 0.03, gain = 0.8 },
	{ wave = "sine", start = 0.02, length = 0.45, freq = 70, attack = 0.005, decay = 0.2 },
	{ wave = "triangle", start = 0.01, length = 0.2, freq = 1480, attack = 0.001, decay = 0.05, gain = 0.25 },
}
