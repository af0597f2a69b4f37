-- fire_stage_3_sound: the combo indicator's fire reaches stage 3: a roar of flame under a chime, brighter each stage.
duration = 0.6
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.6
seed = 45
serial = 245
voices = {
	{ wave = "noise", length = 0.5, attack = 0.02, decay = 0.25, gain = 0.5, lowpass = 2300 },
	{ wave = "sine", start = 0.05, length = 0.4, freq = 660, attack = 0.005, decay = 0.15 },
	{ wave = "triangle", start = 0.12, length = 0.4, freq = 990, attack = 0.005, decay = 0.15, gain = 0.4 },
}
