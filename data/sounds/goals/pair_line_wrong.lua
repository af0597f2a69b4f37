-- loc_3_1_line_circle_wrong_sound: a wrong move undoes the chip pair line's circles, a low falling buzz.
duration = 0.4
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.55
seed = 33
serial = 323
voices = {
	{ wave = "triangle", length = 0.18, freq = 330, attack = 0.005, decay = 0.06 },
	{ wave = "triangle", start = 0.15, length = 0.24, freq = 247, attack = 0.005, decay = 0.1 },
	{ wave = "noise", length = 0.08, attack = 0.002, decay = 0.04, gain = 0.1 },
}
