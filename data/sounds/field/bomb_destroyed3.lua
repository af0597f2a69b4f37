-- bomb_destroyed3_sound: a star burst calls fire onto one colour: a rising shimmer.
duration = 0.8
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.6
seed = 16
serial = 206
voices = {
	{ wave = "sine", length = 0.75, freq = 440, freqEnd = 1760, attack = 0.02, decay = 0.2 },
	{ wave = "triangle", length = 0.7, freq = 660, freqEnd = 2640, attack = 0.03, decay = 0.18, gain = 0.35 },
	{ wave = "noise", length = 0.6, attack = 0.05, decay = 0.15, gain = 0.25, lowpass = 3000 },
}
