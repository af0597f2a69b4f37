-- bomb_destroyed_sound: a bomb chip goes off: a soft thump and a short burst.
duration = 0.4
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.7
seed = 14
serial = 204
voices = {
	{ wave = "sine", length = 0.35, freq = 140, freqEnd = 55, attack = 0.002, decay = 0.1 },
	{ wave = "noise", length = 0.25, attack = 0.001, decay = 0.06, gain = 0.6, lowpass = 2500 },
}
