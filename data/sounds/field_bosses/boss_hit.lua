-- loc_4_3_boss_hitted_sound: a bonus blast strikes the wandering boss, a hollow thump and a falling hoot.
duration = 0.5
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.55
seed = 164
serial = 1641
voices = {
	{ wave = "sine", length = 0.25, freq = 110, attack = 0.002, decay = 0.1 },
	{ wave = "noise", length = 0.08, attack = 0.001, decay = 0.04, gain = 0.4 },
	{ wave = "triangle", start = 0.08, length = 0.35, freq = 440, attack = 0.02, decay = 0.2, gain = 0.35 },
}
