-- button_clicked_sound: a short, soft tap with a little wooden knock under it.
duration = 0.09
sampleRate = 44100
channels = 1
quality = 0.5
peak = 0.7
seed = 3
serial = 101
voices = {
	-- the tap: a falling sine blip
	{ wave = "sine", length = 0.07, freq = 1900, freqEnd = 1100, attack = 0.001, decay = 0.014 },
	-- the knock: a lower triangle that dies fast
	{ wave = "triangle", length = 0.06, freq = 420, freqEnd = 300, attack = 0.001, decay = 0.012, gain = 0.6 },
	-- the click of the edge: a burst of filtered noise
	{ wave = "noise", length = 0.012, attack = 0.0003, decay = 0.003, gain = 0.35, lowpass = 5000 },
}
