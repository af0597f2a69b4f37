/*
 * Checks the renderer by reading single pixels of drawn frames, and the writer by decoding its
 * bytes again with libogg and libtheora. The tests that draw start from one small black scene with
 * a white hexagon and change just the fields they are about, so the expected values can be worked
 * out by hand. Colour conversion and format checks are tested directly, without a scene.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include "scene.h"
#include "theora_writer.h"

using namespace moviegen;

namespace {

// Decodes every frame's luma plane (rows packed to the width).
std::vector<std::vector<uint8_t>> decodeLuma(const std::vector<uint8_t>& bytes, int* width = nullptr) {
  std::vector<std::vector<uint8_t>> frames;
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  // The whole file goes in at once, so the page loop never has to ask for more input.
  // ogg_sync_wrote must follow the copy, or libogg does not know the bytes are there.
  char* buffer = ogg_sync_buffer(&sync, long(bytes.size()));
  std::memcpy(buffer, bytes.data(), bytes.size());
  ogg_sync_wrote(&sync, long(bytes.size()));
  ogg_stream_state stream;
  bool streamReady = false;
  th_info info;
  th_info_init(&info);
  th_comment comment;
  th_comment_init(&comment);
  th_setup_info* setup = nullptr;
  th_dec_ctx* decoder = nullptr;
  ogg_page page;
  ogg_packet packet;
  while (ogg_sync_pageout(&sync, &page) > 0) {
    if (!streamReady) {
      // The stream number comes from the first page, so the helper works with whatever serial the
      // encoder was given.
      ogg_stream_init(&stream, ogg_page_serialno(&page));
      streamReady = true;
    }
    ogg_stream_pagein(&stream, &page);
    while (ogg_stream_packetout(&stream, &packet) > 0) {
      if (!decoder) {
        // A header packet returns a positive value and is used up here. Zero means the packet
        // already holds video data, so it must fall through to the new decoder; skipping it would
        // lose the first frame.
        if (th_decode_headerin(&info, &comment, &setup, &packet) > 0) continue;
        decoder = th_decode_alloc(&info, setup);
        if (width) *width = int(info.frame_width);
      }
      if (th_decode_packetin(decoder, &packet, nullptr) != 0) continue;
      th_ycbcr_buffer planes;
      th_decode_ycbcr_out(decoder, planes);
      // The planes belong to the decoder and their stride can differ from the width, so the rows
      // are copied one by one into a packed buffer that outlives the next packet.
      std::vector<uint8_t> luma(size_t(planes[0].width) * planes[0].height);
      for (int row = 0; row < planes[0].height; ++row)
        std::memcpy(&luma[size_t(row) * planes[0].width], planes[0].data + row * planes[0].stride, size_t(planes[0].width));
      frames.push_back(std::move(luma));
    }
  }
  if (decoder) th_decode_free(decoder);
  th_setup_free(setup);
  th_comment_clear(&comment);
  th_info_clear(&info);
  // The stream is initialised by the first page, so input without a page must not reach this call.
  if (streamReady) ogg_stream_clear(&stream);
  ogg_sync_clear(&sync);
  return frames;
}

// With start at 0 the hexagon is still invisible in frame 0 and reaches full colour at 0.5 s,
// which is frame 5 at 10 frames per second.
Scene oneHex() {
  Scene s;
  s.width = 64;
  s.height = 48;
  s.fps = 10;
  s.seconds = 1;
  s.top = {0, 0, 0};
  s.bottom = {0, 0, 0};
  s.hexes.push_back(Hex{32, 24, 12, {255, 255, 255}, 90, 0, 0});
  return s;
}

TEST(MovieScene, DrawsTheHexagonOverTheGradient) {
  Scene s = oneHex();
  s.top = {0, 0, 0};
  s.bottom = {0, 0, 254};
  const auto frame = drawFrame(s, 5);
  auto at = [&](int x, int y, int c) { return frame[(size_t(y) * 64 + x) * 3 + c]; };
  EXPECT_EQ(at(32, 24, 0), 255) << "the centre is inside";
  EXPECT_EQ(at(0, 0, 2), 0) << "gradient top";
  EXPECT_EQ(at(0, 47, 2), 254) << "gradient bottom";
  EXPECT_EQ(at(2, 24, 0), 0) << "outside the radius";
  EXPECT_EQ(frameCount(s), 10);
}

TEST(MovieScene, AHexagonFadesInFromItsStart) {
  Scene s = oneHex();
  s.hexes[0].start = 0.5;
  EXPECT_EQ(drawFrame(s, 4)[(24 * 64 + 32) * 3], 0) << "before its start";
  EXPECT_EQ(drawFrame(s, 7)[(24 * 64 + 32) * 3], 102) << "0.2 s into the half-second fade: 0.4 of the colour";
  // Frame 10 lies past the scene's last frame, 9, but drawFrame accepts it: at 1.0 s the fade is
  // (1.0 - 0.5) * 2 = 1.
  EXPECT_EQ(drawFrame(s, 10)[(24 * 64 + 32) * 3], 255);
}

// A hexagon's corner reaches further than its edge: 18.5 pixels out from the centre of one of
// radius 20 lies inside towards a corner and outside towards an edge. Turned by 30 degrees, corners
// and edges swap places; pulsing, it grows and shrinks with every frame's share of the second.
TEST(MovieScene, AHexagonTurnsItsCornersAndPulses) {
  Scene s = oneHex();
  s.fps = 20;
  s.hexes[0].radius = 20;
  s.hexes[0].spin = 600;  // 30 degrees a frame
  s.hexes[0].start = -1;  // faded in from the first frame
  // Exactly 255 needs a full fade and all four samples of the pixel inside; three hits over black
  // give just 191.
  auto white = [&](int frame, int x, int y) { return drawFrame(s, frame)[(size_t(y) * 64 + x) * 3] == 255; };
  const struct { int frame, x, y; bool inside; const char* where; } cases[] = {
      {0, 50, 24, true, "a corner on the right"},      {0, 32, 42, false, "an edge below"},
      {1, 50, 24, false, "an edge on the right, turned"}, {1, 32, 42, true, "a corner below, turned"},
      {2, 50, 24, true, "a corner again, turned twice"},
  };
  for (const auto& c : cases) EXPECT_EQ(white(c.frame, c.x, c.y), c.inside) << c.where;

  s.hexes[0].spin = 0;
  s.hexes[0].pulse = 0.2;  // radius 24 a quarter second in, 16 at three quarters
  EXPECT_FALSE(white(0, 54, 24)) << "beyond the resting corner";
  EXPECT_TRUE(white(5, 54, 24)) << "within the grown corner";
  // At radius 16 the edges lie 13.86 from the centre. The sample at (15.75, 0.75) projects to
  // 14.01 on the nearest edge normal and misses, while the other three hit, so the pixel is not
  // fully white.
  EXPECT_FALSE(white(15, 47, 24)) << "beyond the shrunk corner";
  EXPECT_TRUE(white(0, 47, 24));
}

TEST(TheoraWriter, FramesDecodeBackCloseToTheirSource) {
  const Scene s = oneHex();
  VideoFormat format{s.width, s.height, s.fps, 63, 7};
  const auto bytes = encodeTheora(format, frameCount(s), [&](int n) { return drawFrame(s, n); });
  int width = 0;
  const auto frames = decodeLuma(bytes, &width);
  ASSERT_EQ(frames.size(), 10u);
  EXPECT_EQ(width, 64);
  std::vector<uint8_t> y, u, v;
  // Frame 0 is plain black because the fade has not begun; frame 9 shows the hexagon in full. The
  // size check above must come first, since index 9 needs ten decoded frames.
  for (int n : {0, 9}) {
    rgbToYuv420(drawFrame(s, n), s.width, s.height, y, u, v);
    double error = 0;
    for (size_t i = 0; i < y.size(); ++i) error += std::abs(int(y[i]) - int(frames[size_t(n)][i]));
    EXPECT_LT(error / double(y.size()), 3.0) << "frame " << n;
  }
  EXPECT_EQ(bytes, encodeTheora(format, frameCount(s), [&](int n) { return drawFrame(s, n); }))
      << "the same frames give the same file";
}

// A 2 x 2 image has exactly one chroma sample, so u[0] and v[0] cover the whole picture. Red's v
// is 128 + 127.5 = 255.5, which rounds to 256 and has to be clamped to 255.
TEST(TheoraWriter, FullRangeColours) {
  const struct { uint8_t r, g, b, y, u, v; } cases[] = {
      {255, 255, 255, 255, 128, 128}, {0, 0, 0, 0, 128, 128}, {255, 0, 0, 76, 85, 255}, {0, 0, 255, 29, 255, 107}};
  for (const auto& c : cases) {
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 4; ++i) rgb.insert(rgb.end(), {c.r, c.g, c.b});
    std::vector<uint8_t> y, u, v;
    rgbToYuv420(rgb, 2, 2, y, u, v);
    EXPECT_EQ(y[0], c.y) << int(c.r) << " " << int(c.g) << " " << int(c.b);
    EXPECT_EQ(u[0], c.u);
    EXPECT_EQ(v[0], c.v);
  }
}

// Each format breaks one rule: a width off the multiple of 16, a zero frame rate, and a quality
// one above the limit.
TEST(TheoraWriter, RefusesFormatsItCannotEncode) {
  auto frame = [](int) { return std::vector<uint8_t>(64 * 48 * 3); };
  EXPECT_THROW(encodeTheora({60, 48, 25, 48, 1}, 1, frame), std::runtime_error);
  EXPECT_THROW(encodeTheora({64, 48, 0, 48, 1}, 1, frame), std::runtime_error);
  EXPECT_THROW(encodeTheora({64, 48, 25, 64, 1}, 1, frame), std::runtime_error);
}

}  // namespace
