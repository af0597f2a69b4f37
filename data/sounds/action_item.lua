-- action_item_sound: the quest item is used on its spot: a bright two-note chime.
duration = 0.6
sampleRate = 44100
channels = 1
quality = 0.5
peak = 0.7
seed = 22
serial = 312
voices = {
	{ wave = "sine", length = 0.35, freq = 1047, attack = 0.004, decay = 0.15 },
	{ wave = "sine", start = 0.1, length = 0.5, freq = 1568, attack = 0.004, decay = 0.25 },
	{ wave = "triangle", start = 0.1, length = 0.3, freq = 3136, attack = 0.003, decay = 0.1, gain = 0.2 },
}
