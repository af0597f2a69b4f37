-- rotate_image_sound: the turning picture takes a step, a soft wooden click with a short slide.
duration = 0.35
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.5
seed = 56
serial = 534
voices = {
	{ wave = "noise", length = 0.05, attack = 0.002, decay = 0.04, gain = 0.6 },
	{ wave = "triangle", start = 0.03, length = 0.25, freq = 440, attack = 0.01, decay = 0.15 },
	{ wave = "sine", start = 0.08, length = 0.2, freq = 587, attack = 0.01, decay = 0.12, gain = 0.5 },
}
