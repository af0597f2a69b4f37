-- block_destr_sound: a stone block beside a match cracks open, a short crunch over a low knock.
duration = 0.35
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.55
seed = 52
serial = 521
voices = {
	{ wave = "noise", length = 0.12, attack = 0.001, decay = 0.05, gain = 0.6 },
	{ wave = "sine", length = 0.25, freq = 110, attack = 0.002, decay = 0.1 },
	{ wave = "triangle", start = 0.03, length = 0.18, freq = 220, attack = 0.002, decay = 0.07, gain = 0.4 },
}
