-- create_line_sound: a new line rises into the field, a soft low glide upward.
duration = 0.35
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.45
seed = 41
serial = 341
voices = {
	{ wave = "triangle", length = 0.3, freq = 196, freqEnd = 330, attack = 0.01, decay = 0.12 },
	{ wave = "sine", start = 0.02, length = 0.28, freq = 392, freqEnd = 660, attack = 0.01, decay = 0.1, gain = 0.4 },
	{ wave = "noise", length = 0.12, attack = 0.02, decay = 0.06, gain = 0.08 },
}
