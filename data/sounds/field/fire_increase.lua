-- fire_increase_sound: a comet's fire reaches the combo indicator: a soft rising puff.
duration = 0.3
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.5
seed = 42
serial = 242
voices = {
	{ wave = "sine", length = 0.22, freq = 392, freqEnd = 660, attack = 0.005, decay = 0.08 },
	{ wave = "noise", length = 0.18, attack = 0.01, decay = 0.06, gain = 0.25, lowpass = 3000 },
}
