-- island_scroll_sound: the puzzle menu sliding to another stage, a soft airy sweep with a low glide.
duration = 0.42
sampleRate = 44100
channels = 1
quality = 0.5
peak = 0.6
seed = 11
serial = 301
voices = {
	-- the sweep: filtered noise swelling and fading
	{ wave = "noise", length = 0.4, attack = 0.12, decay = 0.2, gain = 0.5, lowpass = 2400 },
	-- the glide under it
	{ wave = "sine", length = 0.36, freq = 330, freqEnd = 494, attack = 0.03, decay = 0.16, gain = 0.55 },
}
