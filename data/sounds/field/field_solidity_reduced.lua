-- field_solidity_reduced_sound: a solid cell gives a little: a dry crack.
duration = 0.16
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.6
seed = 17
serial = 207
voices = {
	{ wave = "noise", length = 0.1, attack = 0.0005, decay = 0.02, gain = 0.8, lowpass = 3500 },
	{ wave = "triangle", length = 0.12, freq = 320, freqEnd = 180, attack = 0.001, decay = 0.03, gain = 0.5 },
}
