-- totem_action_sound: a shock wave sets off along a row toward the totem, a rising whoosh.
duration = 0.4
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.45
seed = 57
serial = 571
voices = {
	{ wave = "noise", length = 0.35, attack = 0.1, decay = 0.15, gain = 0.5 },
	{ wave = "sine", length = 0.3, freq = 220, attack = 0.05, decay = 0.12, gain = 0.5 },
}
