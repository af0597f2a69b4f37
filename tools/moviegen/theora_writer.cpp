/*
 * Turns RGB frames into an Ogg Theora file held in memory. The encoder asks a callback for one
 * frame at a time, converts it to planar YUV with halved chroma, hands it to libtheora and wraps
 * the resulting packets in Ogg pages appended to the output. Header packets must go out before the
 * first frame.
 */
#include "theora_writer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

namespace moviegen {

namespace {

// Forces out pages even when they are not full, until no packet data is left waiting. The page
// points into memory owned by the stream, so its bytes are copied before the next call.
void flush(ogg_stream_state& stream, std::vector<uint8_t>& out) {
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) > 0) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  }
}

// Rounds before clamping, so 255.5 becomes 256 and then 255 instead of wrapping to 0 in the cast.
uint8_t clampByte(double value) { return uint8_t(std::clamp(std::lround(value), 0L, 255L)); }

}  // namespace

// Luma is computed per pixel, chroma from the average of each 2 x 2 block, all in the full 0 to
// 255 range. Width and height must be even, or the last column or row gets no chroma. The output
// vectors are resized here, so a caller can reuse them.
void rgbToYuv420(const std::vector<uint8_t>& rgb, int width, int height, std::vector<uint8_t>& y,
                 std::vector<uint8_t>& u, std::vector<uint8_t>& v) {
  y.assign(size_t(width) * height, 0);
  u.assign(size_t(width / 2) * (height / 2), 0);
  v.assign(u.size(), 0);
  for (int row = 0; row < height; ++row)
    for (int col = 0; col < width; ++col) {
      const uint8_t* p = &rgb[(size_t(row) * width + col) * 3];
      y[size_t(row) * width + col] = clampByte(0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);
    }
  for (int row = 0; row < height / 2; ++row)
    for (int col = 0; col < width / 2; ++col) {
      double r = 0, g = 0, b = 0;
      for (int k = 0; k < 4; ++k) {
        // Bit 0 of k picks the column and bit 1 the row within the block.
        const uint8_t* p = &rgb[(size_t(row * 2 + (k >> 1)) * width + col * 2 + (k & 1)) * 3];
        r += p[0] / 4.0;
        g += p[1] / 4.0;
        b += p[2] / 4.0;
      }
      u[size_t(row) * (width / 2) + col] = clampByte(128 - 0.168736 * r - 0.331264 * g + 0.5 * b);
      v[size_t(row) * (width / 2) + col] = clampByte(128 + 0.5 * r - 0.418688 * g - 0.081312 * b);
    }
}

std::vector<uint8_t> encodeTheora(const VideoFormat& format, int frames,
                                  const std::function<std::vector<uint8_t>(int)>& frame) {
  if (format.width <= 0 || format.height <= 0 || format.width % 16 || format.height % 16)
    throw std::runtime_error("the frame size must be a positive multiple of 16");
  if (format.fps <= 0) throw std::runtime_error("the frame rate must be positive");
  if (format.quality < 0 || format.quality > 63) throw std::runtime_error("quality runs from 0 to 63");
  th_info info;
  th_info_init(&info);
  info.frame_width = info.pic_width = uint32_t(format.width);
  info.frame_height = info.pic_height = uint32_t(format.height);
  info.fps_numerator = uint32_t(format.fps);
  info.fps_denominator = 1;
  info.aspect_numerator = info.aspect_denominator = 1;
  info.colorspace = TH_CS_UNSPECIFIED;
  info.pixel_fmt = TH_PF_420;
  info.quality = format.quality;
  th_enc_ctx* encoder = th_encode_alloc(&info);
  // Cleared before the null check, so the throw below leaves nothing of it behind.
  th_info_clear(&info);
  if (!encoder) throw std::runtime_error("the Theora encoder refused the format");
  th_comment comment;
  th_comment_init(&comment);
  ogg_stream_state stream;
  ogg_stream_init(&stream, format.serial);
  std::vector<uint8_t> out;
  ogg_packet packet;
  bool first = true;
  while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
    ogg_stream_packetin(&stream, &packet);
    if (first) flush(stream, out);  // the first header alone on the first page
    first = false;
  }
  // Sends the remaining headers, so that the first frame begins on a fresh page.
  flush(stream, out);
  std::vector<uint8_t> y, u, v;
  for (int n = 0; n < frames; ++n) {
    rgbToYuv420(frame(n), format.width, format.height, y, u, v);
    th_ycbcr_buffer planes;
    // The planes only point into y, u and v, which must stay untouched until the encoder has taken
    // them. Rows are packed, so each stride equals its plane's width.
    planes[0] = {format.width, format.height, format.width, y.data()};
    planes[1] = {format.width / 2, format.height / 2, format.width / 2, u.data()};
    planes[2] = {format.width / 2, format.height / 2, format.width / 2, v.data()};
    // The packet loop that follows must empty the encoder before the next frame goes in; its flag
    // marks the final packet as the end of the stream.
    th_encode_ycbcr_in(encoder, planes);
    while (th_encode_packetout(encoder, n + 1 == frames, &packet) > 0) ogg_stream_packetin(&stream, &packet);
    flush(stream, out);
  }
  ogg_stream_clear(&stream);
  th_comment_clear(&comment);
  th_encode_free(encoder);
  return out;
}

}  // namespace moviegen
