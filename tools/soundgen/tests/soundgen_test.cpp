/*
 * Tests the synthesiser on its raw samples and the Vorbis writer by decoding its output again.
 * oneVoice builds the short sound that the tests adjust, and render turns it into samples. For the
 * writer, decode runs libvorbisfile over the encoded bytes in memory, with readMem as its source,
 * and returns interleaved samples that can be compared with the input one by one.
 */
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "synth.h"
#include "vorbis_writer.h"

using namespace soundgen;

namespace {

// At the default 44100 Hz this is 2205 frames, with a glide down one octave. The voice lasts as
// long as the sound, so its closing fade falls on the last samples.
Sound oneVoice(Wave w, int channels = 1) {
  Sound s;
  s.channels = channels;
  s.duration = 0.05;
  s.peak = 0.7;
  Voice v;
  v.wave = w;
  v.length = 0.05;
  v.freq = 600;
  v.freqEnd = 300;
  v.decay = 0.02;
  s.voices.push_back(v);
  return s;
}

float peakOf(const std::vector<float>& x) {
  float p = 0;
  for (float v : x) p = std::max(p, std::abs(v));
  return p;
}

struct Decoded {
  int channels = 0, rate = 0;
  long frames = 0;
  std::vector<float> samples;
};

struct Memory {
  const std::vector<uint8_t>* bytes;
  size_t pos = 0;
};

// Follows the contract of fread: it returns the number of items, not bytes, and 0 once the bytes
// are used up, which the decoder takes as the end.
size_t readMem(void* dst, size_t size, size_t n, void* src) {
  auto* m = static_cast<Memory*>(src);
  size_t want = std::min(size * n, m->bytes->size() - m->pos);
  std::memcpy(dst, m->bytes->data() + m->pos, want);
  m->pos += want;
  return size ? want / size : 0;
}

Decoded decode(const std::vector<uint8_t>& bytes) {
  Memory m{&bytes};
  OggVorbis_File vf;
  // Without a seek callback vorbisfile treats the source as a plain stream and reads it front to
  // back. No close callback is needed, as the caller owns the bytes.
  ov_callbacks cb{readMem, nullptr, nullptr, nullptr};
  Decoded d;
  // On failure the result keeps 0 channels, which the caller's channel check reports.
  if (ov_open_callbacks(&m, &vf, nullptr, 0, cb) != 0) return d;
  vorbis_info* vi = ov_info(&vf, -1);
  d.channels = vi->channels;
  d.rate = int(vi->rate);
  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    long n = ov_read_float(&vf, &pcm, 1024, &section);
    // 0 is the end of the stream and a negative value an error; both stop the loop, so damaged
    // data shows up as missing frames.
    if (n <= 0) break;
    // The decoder returns one array per channel, so the samples are interleaved here to match the
    // layout of render.
    for (long i = 0; i < n; ++i)
      for (int c = 0; c < d.channels; ++c) d.samples.push_back(pcm[c][i]);
    d.frames += n;
  }
  ov_clear(&vf);
  return d;
}

}  // namespace

TEST(SynthTest, EveryWaveFillsItsSpanAtThePeakAndFadesAtTheEnds) {
  for (Wave w : {Wave::Sine, Wave::Square, Wave::Triangle, Wave::Saw, Wave::Noise}) {
    Sound s = oneVoice(w);
    auto x = render(s);
    ASSERT_EQ(x.size(), size_t(std::lround(s.duration * s.sampleRate)));
    EXPECT_NEAR(peakOf(x), 0.7f, 1e-6f);
    // The attack starts at level 0. The last sample lies one step before the end, about 0.000023 s
    // into a 0.003 s fade, so its level is below 1%.
    EXPECT_LT(std::abs(x.front()), 0.05f) << "starts from silence";
    EXPECT_LT(std::abs(x.back()), 0.05f) << "ends in silence";
  }
}

TEST(SynthTest, VoicesStayInsideTheirStartAndLength) {
  Sound s = oneVoice(Wave::Square);
  s.duration = 0.1;
  s.voices[0].start = 0.04;
  s.voices[0].length = 0.03;
  auto x = render(s);
  // The span is samples 1764 to 3087. Index `to` itself is left unchecked, which allows for
  // rounding at the end.
  const size_t from = size_t(0.04 * s.sampleRate), to = size_t(0.07 * s.sampleRate);
  for (size_t i = 0; i < x.size(); ++i)
    if (i < from || i > to) {
      ASSERT_EQ(x[i], 0.0f) << i;
    }
  EXPECT_GT(peakOf(std::vector<float>(x.begin() + from, x.begin() + to)), 0.5f);
}

// Two renders from one seed must agree exactly, as each render starts a new generator.
TEST(SynthTest, NoiseDependsOnlyOnTheSeed) {
  Sound a = oneVoice(Wave::Noise), b = a, c = a;
  c.seed = 2;
  EXPECT_EQ(render(a), render(b));
  EXPECT_NE(render(a), render(c));
}

TEST(SynthTest, PanPlacesAVoiceBetweenTheChannels) {
  Sound s = oneVoice(Wave::Sine, 2);
  // At pan -1 the gains are 1 on the left and 0 on the right, so the left channel alone sets the
  // peak.
  s.voices[0].pan = -1;
  auto x = render(s);
  float left = 0, right = 0;
  for (size_t i = 0; i < x.size(); i += 2) {
    left = std::max(left, std::abs(x[i]));
    right = std::max(right, std::abs(x[i + 1]));
  }
  EXPECT_NEAR(left, 0.7f, 1e-6f);
  EXPECT_LT(right, 1e-6f);
}

TEST(SynthTest, RejectsWhatCannotBeRendered) {
  Sound s = oneVoice(Wave::Sine);
  s.channels = 3;
  EXPECT_THROW(render(s), std::runtime_error);
  s = oneVoice(Wave::Sine);
  s.duration = 0;
  EXPECT_THROW(render(s), std::runtime_error);
  EXPECT_THROW(parseWave("pulse"), std::runtime_error);
  EXPECT_EQ(parseWave("saw"), Wave::Saw);
}

TEST(VorbisWriterTest, DecodesBackToTheSameLengthAndShape) {
  for (int channels : {1, 2}) {
    Sound s = oneVoice(Wave::Sine, channels);
    s.duration = 0.3;
    // 0.3 s is 13230 frames, enough for several encoder steps and a shorter last one.
    s.voices[0].length = 0.3;
    s.voices[0].decay = 0;
    auto x = render(s);
    auto ogg = encodeVorbis(x, channels, s.sampleRate, 0.5f, 7);
    Decoded d = decode(ogg);
    ASSERT_EQ(d.channels, channels);
    EXPECT_EQ(d.rate, s.sampleRate);
    EXPECT_EQ(d.frames, long(x.size()) / channels);
    ASSERT_EQ(d.samples.size(), x.size());
    // Vorbis is lossy, so the samples are compared by normalised correlation: 1 means the same
    // shape. A shift in time or swapped channels would lower it, a mere change of level would not.
    double dot = 0, xx = 0, dd = 0;
    for (size_t i = 0; i < x.size(); ++i) {
      dot += double(x[i]) * d.samples[i];
      xx += double(x[i]) * x[i];
      dd += double(d.samples[i]) * d.samples[i];
    }
    EXPECT_GT(dot / std::sqrt(xx * dd), 0.99) << channels << " channel(s)";
  }
}

TEST(VorbisWriterTest, SameSamplesGiveSameBytesUnderTheGivenSerial) {
  auto x = render(oneVoice(Wave::Triangle));
  auto a = encodeVorbis(x, 1, 44100, 0.4f, 1234);
  auto b = encodeVorbis(x, 1, 44100, 0.4f, 1234);
  EXPECT_EQ(a, b);
  ASSERT_GT(a.size(), 27u);
  ASSERT_EQ(std::memcmp(a.data(), "OggS", 4), 0);
  // An Ogg page header is at least 27 bytes long and holds the stream serial in bytes 14 to 17,
  // lowest byte first.
  uint32_t serial = uint32_t(a[14]) | uint32_t(a[15]) << 8 | uint32_t(a[16]) << 16 | uint32_t(a[17]) << 24;
  EXPECT_EQ(serial, 1234u);
}
