-- svetlyak_boom_sound: a caught firefly lands on the move counter and buys a move, a soft bright pop
-- rising a fifth.
duration = 0.3
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.45
seed = 49
serial = 491
voices = {
	{ wave = "sine", length = 0.12, freq = 1318, attack = 0.003, decay = 0.05 },
	{ wave = "sine", start = 0.06, length = 0.2, freq = 1976, attack = 0.003, decay = 0.08, gain = 0.6 },
	{ wave = "noise", length = 0.04, attack = 0.001, decay = 0.015, gain = 0.1 },
}
