-- image_open_sound: a memory card turns over, a soft short flick.
duration = 0.25
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.5
seed = 54
serial = 532
voices = {
	{ wave = "noise", length = 0.06, attack = 0.002, decay = 0.05, gain = 0.5 },
	{ wave = "sine", start = 0.02, length = 0.16, freq = 740, attack = 0.005, decay = 0.1 },
}
