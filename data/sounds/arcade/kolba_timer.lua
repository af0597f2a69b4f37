-- kolba_timer_sound: the flask draining while it pushes the queue back, a soft tick and tock; played
-- looped, faded out by the element over the last fifth of the push.
duration = 0.5
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.4
seed = 51
serial = 502
voices = {
	{ wave = "sine", length = 0.05, freq = 1200, attack = 0.001, decay = 0.02 },
	{ wave = "noise", length = 0.02, attack = 0.001, decay = 0.01, gain = 0.2, lowpass = 3000 },
	{ wave = "sine", start = 0.25, length = 0.05, freq = 900, attack = 0.001, decay = 0.02 },
	{ wave = "noise", start = 0.25, length = 0.02, attack = 0.001, decay = 0.01, gain = 0.2, lowpass = 3000 },
}
