-- loc_3_1_move_line_sound: the chip pair line takes a step, a soft rising slide of two notes.
duration = 0.45
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.6
seed = 31
serial = 321
voices = {
	{ wave = "triangle", length = 0.22, freq = 523, attack = 0.01, decay = 0.08 },
	{ wave = "triangle", start = 0.12, length = 0.3, freq = 784, attack = 0.01, decay = 0.12 },
	{ wave = "sine", start = 0.12, length = 0.3, freq = 1568, attack = 0.01, decay = 0.1, gain = 0.3 },
}
