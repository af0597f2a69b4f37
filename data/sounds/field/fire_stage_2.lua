-- fire_stage_2_sound: the combo indicator's fire reaches stage 2: a roar of flame under a chime, brighter each stage.
duration = 0.6
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.6
seed = 44
serial = 244
voices = {
	{ wave = "noise", length = 0.5, attack = 0.02, decay = 0.25, gain = 0.5, lowpass = 1800 },
	{ wave = "sine", start = 0.05, length = 0.4, freq = 550, attack = 0.005, decay = 0.15 },
	{ wave = "triangle", start = 0.12, length = 0.4, freq = 825, attack = 0.005, decay = 0.15, gain = 0.4 },
}
