-- episode_3_theme_sound: the frozen mill movie's sound track, a cold open fifth that slowly warms
-- by a step as the wheel starts to turn.
duration = 4.0
sampleRate = 44100
channels = 2
quality = 0.3
peak = 0.55
seed = 7
serial = 104
voices = {
	{ wave = "sine", freq = 196, freqEnd = 220, attack = 1.2, decay = 1.6, pan = -0.3 },
	{ wave = "sine", freq = 294, freqEnd = 330, attack = 1.2, decay = 1.6, gain = 0.7, pan = 0.3 },
	{ wave = "triangle", start = 1.0, length = 3.0, freq = 392, freqEnd = 440, attack = 1.0, decay = 1.2, gain = 0.35 },
	{ wave = "noise", start = 0.0, length = 1.6, attack = 0.6, decay = 0.9, gain = 0.05, lowpass = 1800 },
}
