-- right_pair_sound: a bright two-note chime, rising; also the sample of the sound volume.
duration = 0.32
sampleRate = 44100
channels = 1
quality = 0.5
peak = 0.7
seed = 7
serial = 131
voices = {
	{ wave = "sine", length = 0.16, freq = 988, attack = 0.004, decay = 0.05 },
	{ wave = "sine", start = 0.1, length = 0.22, freq = 1319, attack = 0.004, decay = 0.08 },
	{ wave = "triangle", start = 0.1, length = 0.2, freq = 2638, attack = 0.004, decay = 0.05, gain = 0.25 },
}
