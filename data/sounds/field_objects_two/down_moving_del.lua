-- spec_chip_down_moving_del_sound: a marked chip reaches the bottom and loses its mark, a bright
-- two-note pop over a puff.
duration = 0.3
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.5
seed = 55
serial = 551
voices = {
	{ wave = "sine", length = 0.12, freq = 784, attack = 0.002, decay = 0.05 },
	{ wave = "sine", start = 0.08, length = 0.18, freq = 1175, attack = 0.002, decay = 0.07, gain = 0.7 },
	{ wave = "noise", length = 0.06, attack = 0.001, decay = 0.02, gain = 0.15 },
}
