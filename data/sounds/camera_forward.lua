-- camera_forward_sound: the view flies into a point of a quest background: a rising rush of air.
duration = 0.8
sampleRate = 44100
channels = 1
quality = 0.5
peak = 0.6
seed = 21
serial = 311
voices = {
	{ wave = "noise", length = 0.8, attack = 0.35, decay = 0.3, gain = 0.7, lowpass = 2500 },
	{ wave = "sine", length = 0.7, freq = 180, freqEnd = 420, attack = 0.2, decay = 0.3, gain = 0.4 },
}
