-- intro_theme_sound: the title movie's sound track, a soft rising chord that swells and fades
-- over four seconds.
duration = 4.0
sampleRate = 44100
channels = 2
quality = 0.3
peak = 0.6
seed = 5
serial = 102
voices = {
	{ wave = "sine", freq = 220, freqEnd = 247, attack = 0.8, decay = 1.6, pan = -0.3 },
	{ wave = "sine", freq = 277, freqEnd = 311, attack = 0.8, decay = 1.6, gain = 0.8, pan = 0.3 },
	{ wave = "triangle", freq = 330, freqEnd = 370, attack = 1.2, decay = 1.4, gain = 0.5 },
	{ wave = "sine", start = 1.8, length = 2.2, freq = 440, attack = 0.3, decay = 0.7, gain = 0.4 },
}
