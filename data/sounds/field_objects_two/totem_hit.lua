-- totem_hit_sound: a shock wave strikes the totem, a dull stone knock over a short crack.
duration = 0.35
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.55
seed = 58
serial = 581
voices = {
	{ wave = "sine", length = 0.3, freq = 98, attack = 0.002, decay = 0.12 },
	{ wave = "noise", length = 0.07, attack = 0.001, decay = 0.03, gain = 0.5 },
	{ wave = "triangle", start = 0.01, length = 0.15, freq = 330, attack = 0.002, decay = 0.05, gain = 0.3 },
}
