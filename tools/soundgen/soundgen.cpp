// soundgen <recipe.lua> <out.ogg>
//
// Renders a sound recipe (voices with waveform, pitch glide and envelope) and writes it as
// Ogg Vorbis. The same recipe always produces the same file.
//
// Recipe keys: duration (seconds), sampleRate (44100), channels (1 or 2), quality (Vorbis VBR,
// -0.1 .. 1.0; 0.4), peak (level of the loudest sample; 0.8), seed (noise; 1), serial (Ogg stream
// number; 1), voices = list of {wave = sine|square|triangle|saw|noise, start (0), length (to the
// end), freq (440), freqEnd (freq), attack (0.002), decay (0 = hold), gain (1), pan (-1 .. 1),
// lowpass (Hz, 0 = off)}. See synth.h for how a voice sounds.
#include <cstdio>
#include <string>

#include "output_file.h"
#include "recipe.h"
#include "tool_main.h"
#include "synth.h"
#include "vorbis_writer.h"

using namespace soundgen;

namespace {

int run(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: soundgen <recipe.lua> <out.ogg>\n");
    return 2;
  }
  contentkit::Recipe r(argv[1]);
  Sound s;
  s.sampleRate = int(r.number("sampleRate", 44100));
  s.channels = int(r.number("channels", 1));
  s.duration = r.number("duration");
  s.peak = r.number("peak", 0.8);
  s.seed = uint32_t(r.number("seed", 1));
  const float quality = float(r.number("quality", 0.4));
  if (quality < -0.1f || quality > 1.0f) throw contentkit::RecipeError(r.path() + ": quality runs from -0.1 to 1.0");
  const int serial = int(r.number("serial", 1));
  r.enterRequired("voices");
  for (int i = 1; i <= r.length(); ++i) {
    r.enterIndex(i);
    Voice v;
    v.wave = parseWave(r.text("wave"));
    v.start = r.number("start", 0);
    v.length = r.number("length", s.duration - v.start);
    v.freq = r.number("freq", 440);
    v.freqEnd = r.number("freqEnd", v.freq);
    v.attack = r.number("attack", 0.002);
    v.decay = r.number("decay", 0);
    v.gain = r.number("gain", 1);
    v.pan = r.number("pan", 0);
    v.lowpass = r.number("lowpass", 0);
    if (v.length <= 0) throw contentkit::RecipeError(r.path() + ": voice " + std::to_string(i) + " has no length");
    s.voices.push_back(v);
    r.leave();
  }
  r.leave();
  const auto samples = render(s);
  contentkit::writeFile(argv[2], encodeVorbis(samples, s.channels, s.sampleRate, quality, serial));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return contentkit::toolMain("soundgen", argc, argv, run);
}
