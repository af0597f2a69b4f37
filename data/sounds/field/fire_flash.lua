-- fire_flash_sound: a blast of the fire helper: a deep whoosh of flame and a crackle.
duration = 0.5
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.7
seed = 41
serial = 241
voices = {
	{ wave = "noise", length = 0.45, attack = 0.01, decay = 0.2, gain = 0.8, lowpass = 1200 },
	{ wave = "sine", length = 0.3, freq = 110, freqEnd = 45, attack = 0.003, decay = 0.1 },
	{ wave = "noise", start = 0.05, length = 0.2, attack = 0.001, decay = 0.05, gain = 0.3, lowpass = 6000 },
}
