-- rope_chain_del_sound: a rope comes off a chip, a short rasp of hemp and a soft low pluck.
duration = 0.3
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.5
seed = 54
serial = 541
voices = {
	{ wave = "noise", length = 0.16, attack = 0.005, decay = 0.06, gain = 0.45 },
	{ wave = "triangle", start = 0.02, length = 0.22, freq = 165, attack = 0.002, decay = 0.08, gain = 0.7 },
}
