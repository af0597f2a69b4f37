-- right_chip_destroyed_sound: a roundel of the chip queue is hit, a bright two-note chime.
duration = 0.35
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.5
seed = 50
serial = 501
voices = {
	{ wave = "triangle", length = 0.15, freq = 1046, attack = 0.002, decay = 0.06 },
	{ wave = "sine", start = 0.07, length = 0.25, freq = 1568, attack = 0.002, decay = 0.1, gain = 0.7 },
}
