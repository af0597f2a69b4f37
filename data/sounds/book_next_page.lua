-- book_next_page_sound: a page of the quest book turning, a dry paper rustle that swells and
-- settles, with a faint soft thump as the page lands.
duration = 0.5
sampleRate = 44100
channels = 1
quality = 0.5
peak = 0.55
seed = 23
serial = 331
voices = {
	-- the rustle: bright filtered noise rising and falling
	{ wave = "noise", length = 0.42, attack = 0.16, decay = 0.24, gain = 0.55, lowpass = 5200 },
	-- the landing: a low short thump near the end
	{ wave = "sine", start = 0.34, length = 0.14, freq = 140, freqEnd = 90, attack = 0.01, decay = 0.12, gain = 0.35 },
}
