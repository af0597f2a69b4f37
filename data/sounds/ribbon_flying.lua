-- ribbon_flying_sound: a soft airy swish of a comet leaving, rising as it goes.
duration = 0.35
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.5
seed = 11
serial = 111
voices = {
	-- the air: filtered noise that swells and fades
	{ wave = "noise", length = 0.35, attack = 0.08, decay = 0.09, gain = 0.7, lowpass = 2600 },
	-- a faint rising whistle under it
	{ wave = "sine", length = 0.3, freq = 900, freqEnd = 1500, attack = 0.05, decay = 0.08, gain = 0.25 },
}
