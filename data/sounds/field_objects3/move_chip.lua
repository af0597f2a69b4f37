-- move_chip_sound: the moving chip's bubble slides one cell, a soft rising water plop.
duration = 0.3
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.5
seed = 56
serial = 561
voices = {
	{ wave = "sine", length = 0.22, freq = 330, attack = 0.005, decay = 0.12 },
	{ wave = "sine", start = 0.05, length = 0.2, freq = 495, attack = 0.005, decay = 0.1, gain = 0.5 },
	{ wave = "noise", length = 0.05, attack = 0.001, decay = 0.02, gain = 0.15 },
}
