-- simple_chip_destroyed_sound: a line of chips goes: a soft bright pop over a rising note.
duration = 0.22
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.6
seed = 11
serial = 201
voices = {
	{ wave = "sine", length = 0.2, freq = 660, freqEnd = 990, attack = 0.003, decay = 0.05 },
	{ wave = "triangle", start = 0.04, length = 0.16, freq = 990, freqEnd = 1320, attack = 0.003, decay = 0.04, gain = 0.5 },
	{ wave = "noise", length = 0.02, attack = 0.0005, decay = 0.006, gain = 0.25, lowpass = 6000 },
}
