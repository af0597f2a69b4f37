#pragma once
// A tiny additive synthesiser: each voice is one waveform with a pitch glide, an attack/decay
// envelope, an optional low-pass and a pan. Noise comes from a seeded generator, so one recipe
// always gives the same samples.
#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Voice {
  Wave wave = Wave::Sine;
  double start = 0, length = 0.1;    // seconds
  double freq = 440, freqEnd = 440;  // Hz; the glide is exponential over the voice's length
  double attack = 0.002, decay = 0;  // seconds; decay 0 holds the level to the end
  double gain = 1, pan = 0;          // pan -1 left .. 1 right (stereo only)
  double lowpass = 0;                // cut-off in Hz, 0 = off
};

struct Sound {
  int sampleRate = 44100;
  int channels = 1;
  double duration = 0.1;
  double peak = 0.8;  // the mix is scaled so its largest sample has this level; 0 keeps the level
  uint32_t seed = 1;
  std::vector<Voice> voices;
};

Wave parseWave(const std::string& name);  // throws std::runtime_error for an unknown name

// Interleaved samples in -1..1, channels * round(duration * sampleRate) of them.
std::vector<float> render(const Sound& sound);

}  // namespace soundgen
