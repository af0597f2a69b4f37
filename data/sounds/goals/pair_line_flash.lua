-- loc_3_1_line_circle_flash_sound: comets reach a colour circle of the chip pair line, a short sparkle.
duration = 0.25
sampleRate = 44100
channels = 1
quality = 0.4
peak = 0.5
seed = 32
serial = 322
voices = {
	{ wave = "sine", length = 0.2, freq = 1760, attack = 0.002, decay = 0.06 },
	{ wave = "sine", start = 0.04, length = 0.18, freq = 2637, attack = 0.002, decay = 0.05, gain = 0.5 },
	{ wave = "noise", length = 0.05, attack = 0.001, decay = 0.02, gain = 0.15 },
}
