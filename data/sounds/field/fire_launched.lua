-- fire_launched_sound: the fire helper is sent off: a rising whoosh of flame.
duration = 0.8
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.7
seed = 46
serial = 246
voices = {
	{ wave = "noise", length = 0.75, attack = 0.15, decay = 0.3, gain = 0.8, lowpass = 2000 },
	{ wave = "sine", length = 0.6, freq = 180, freqEnd = 520, attack = 0.05, decay = 0.2, gain = 0.5 },
}
