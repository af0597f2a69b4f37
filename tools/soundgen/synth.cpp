/*
 * Renders a Sound to interleaved float samples. render checks the format, then adds each voice
 * into one buffer of doubles: a waveform value from shape passes through the low-pass, the
 * envelope and the gain, and then goes to one or two channels. Scaling and clamping wait until all
 * voices are in, because the peak concerns the whole mix. Each voice has its own phase, filter
 * state and noise generator, so voices meet only in the sum.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace soundgen {

Wave parseWave(const std::string& name) {
  if (name == "sine") return Wave::Sine;
  if (name == "square") return Wave::Square;
  if (name == "triangle") return Wave::Triangle;
  if (name == "saw") return Wave::Saw;
  if (name == "noise") return Wave::Noise;
  throw std::runtime_error("unknown wave \"" + name + "\" (sine, square, triangle, saw, noise)");
}

namespace {

// A fixed 32-bit generator rather than the C library's, so samples match on every machine.
struct Noise {
  uint32_t state;
  // The + 1u gives seed 0 the state 1; the shifts in next() could never leave a state of 0.
  explicit Noise(uint32_t seed) : state(seed * 2654435761u + 1u) {}
  double next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Maps the 32-bit state to -1..1: 2147483648 gives 0.
    return double(state) / 2147483648.0 - 1.0;
  }
};

// Expects a phase in [0, 1). The triangle runs from -1 at 0 through 1 at 0.5 and back towards -1.
// Noise ignores the phase, and each call advances the generator.
double shape(Wave w, double phase, Noise& noise) {
  switch (w) {
    case Wave::Sine: return std::sin(2 * std::numbers::pi * phase);
    case Wave::Square: return phase < 0.5 ? 1.0 : -1.0;
    case Wave::Triangle: return phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
    case Wave::Saw: return 2 * phase - 1;
    case Wave::Noise: return noise.next();
  }
  return 0;
}

}  // namespace

std::vector<float> render(const Sound& s) {
  if (s.sampleRate < 8000 || s.sampleRate > 96000) throw std::runtime_error("sampleRate out of range");
  if (s.channels != 1 && s.channels != 2) throw std::runtime_error("channels must be 1 or 2");
  const auto frames = size_t(std::lround(s.duration * s.sampleRate));
  if (frames == 0) throw std::runtime_error("duration too short");
  std::vector<double> mix(frames * size_t(s.channels), 0.0);
  const double dt = 1.0 / s.sampleRate;

  for (size_t v = 0; v < s.voices.size(); ++v) {
    const Voice& voice = s.voices[v];
    // Seeding by the voice's index makes noise voices differ, so reordering the voices changes
    // their noise.
    Noise noise(s.seed + uint32_t(v) * 7919u);
    const auto first = size_t(std::lround(voice.start * s.sampleRate));
    const auto count = size_t(std::lround(voice.length * s.sampleRate));
    // A short fade at the voice's end keeps a cut-off from clicking.
    const double release = std::min(0.003, voice.length * 0.5);
    // An exponential glide needs both ends above zero; otherwise the pitch stays at freq.
    const double ratio = voice.freq > 0 && voice.freqEnd > 0 ? voice.freqEnd / voice.freq : 1.0;
    // One-pole filter coefficient: 1000 Hz at 44100 samples per second gives about 0.13, and 1
    // passes the input unchanged.
    const double alpha = voice.lowpass > 0 ? 1 - std::exp(-2 * std::numbers::pi * voice.lowpass * dt) : 1.0;
    // The squares of the two gains add up to 1, so loudness holds across the pan: the centre gives
    // 0.707 on each side.
    const double left = s.channels == 2 ? std::sqrt(0.5 * (1 - voice.pan)) : 1.0;
    const double right = s.channels == 2 ? std::sqrt(0.5 * (1 + voice.pan)) : 1.0;
    double phase = 0, filtered = 0;
    for (size_t i = 0; i < count && first + i < frames; ++i) {
      const double t = double(i) * dt;
      double env = voice.attack > 0 && t < voice.attack ? t / voice.attack : 1.0;
      // decay is a time constant: that many seconds after the attack the level is down to about
      // 37%.
      if (voice.decay > 0 && t > voice.attack) env *= std::exp(-(t - voice.attack) / voice.decay);
      const double left_t = voice.length - t;
      if (release > 0 && left_t < release) env *= std::max(0.0, left_t / release);
      double x = shape(voice.wave, phase, noise);
      filtered += alpha * (x - filtered);
      x = filtered * env * voice.gain;
      const double f = voice.freq * std::pow(ratio, t / voice.length);
      // Summing the phase step by step keeps the wave continuous while the pitch moves. The wrap
      // below keeps it in the range shape expects.
      phase += f * dt;
      phase -= std::floor(phase);
      const size_t at = (first + i) * size_t(s.channels);
      if (s.channels == 1) {
        mix[at] += x;
      } else {
        mix[at] += x * left;
        mix[at + 1] += x * right;
      }
    }
  }

  double top = 0;
  for (double x : mix) top = std::max(top, std::abs(x));
  // A silent mix has no peak to scale by and keeps factor 1, which avoids a division by zero. One
  // factor for both channels preserves the pan.
  const double k = s.peak > 0 && top > 0 ? s.peak / top : 1.0;
  std::vector<float> out(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) out[i] = float(std::clamp(mix[i] * k, -1.0, 1.0));
  return out;
}

}  // namespace soundgen
