-- nagrada_okno_sound: the award chord as the level-end statistics window opens, rising in three notes.
duration = 0.9
sampleRate = 44100
channels = 1
quality = 0.5
peak = 0.7
seed = 11
serial = 157
voices = {
	{ wave = "sine", length = 0.5, freq = 784, attack = 0.006, decay = 0.2 },
	{ wave = "sine", start = 0.12, length = 0.5, freq = 988, attack = 0.006, decay = 0.2 },
	{ wave = "sine", start = 0.24, length = 0.66, freq = 1175, attack = 0.006, decay = 0.35 },
	{ wave = "triangle", start = 0.24, length = 0.5, freq = 2350, attack = 0.004, decay = 0.2, gain = 0.2 },
}
