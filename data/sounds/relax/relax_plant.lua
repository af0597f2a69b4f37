-- relax_plant_sound: a soft rising arpeggio with a low wooden knock, when the wonder tree grows a stage.
duration = 0.9
sampleRate = 44100
channels = 1
quality = 0.5
peak = 0.65
seed = 11
serial = 301
voices = {
	{ wave = "triangle", length = 0.12, freq = 196, attack = 0.003, decay = 0.08, gain = 0.6 },
	{ wave = "sine", start = 0.05, length = 0.3, freq = 523, attack = 0.01, decay = 0.2 },
	{ wave = "sine", start = 0.18, length = 0.35, freq = 659, attack = 0.01, decay = 0.25 },
	{ wave = "sine", start = 0.31, length = 0.55, freq = 784, attack = 0.01, decay = 0.4 },
	{ wave = "triangle", start = 0.31, length = 0.5, freq = 1568, attack = 0.01, decay = 0.3, gain = 0.2 },
}
