/*
 * Encodes interleaved float samples into an Ogg Vorbis stream held in memory. The three header
 * packets go out first; then the samples enter the encoder in steps, and finished blocks become
 * packets, packets become pages, and pages are appended to the result. An empty step after the
 * last samples tells the encoder to finish.
 */
#include "vorbis_writer.h"

#include <vorbis/vorbisenc.h>

#include <stdexcept>

namespace soundgen {

namespace {

// The page points into memory owned by the ogg stream that later calls may reuse, so its bytes are
// copied at once.
void appendPage(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> encodeVorbis(const std::vector<float>& samples, int channels, int sampleRate,
                                  float quality, int serial) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, sampleRate, quality) != 0) {
    // Only vi has been set up at this point, so nothing else needs clearing before the throw.
    vorbis_info_clear(&vi);
    throw std::runtime_error("libvorbisenc rejected the channel count, rate or quality");
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);

  std::vector<uint8_t> out;
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  ogg_page page;
  // The audio starts on a fresh page, as decoders expect.
  while (ogg_stream_flush(&os, &page) != 0) appendPage(out, page);

  // Counts whole frames; left-over samples that do not fill every channel are not encoded.
  const size_t frames = samples.size() / size_t(channels);
  const size_t step = 1024;
  bool eos = false;
  for (size_t done = 0; !eos;) {
    // 13230 frames make twelve steps of 1024 and one of 942; the next step has n = 0 and ends the
    // stream.
    const size_t n = std::min(step, frames - done);
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&vd, int(n));
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(done + i) * size_t(channels) + size_t(c)];
      vorbis_analysis_wrote(&vd, int(n));
      done += n;
    } else {
      vorbis_analysis_wrote(&vd, 0);  // end of stream
    }
    // The encoder gathers samples until a block is complete, so a step may yield no block or
    // several.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        while (!eos && ogg_stream_pageout(&os, &page) != 0) {
          appendPage(out, page);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
    // If no page carried the end mark, the rest is flushed here and the loop is ended; otherwise
    // it would go on with empty steps.
    if (n == 0 && !eos) {
      while (ogg_stream_flush(&os, &page) != 0) appendPage(out, page);
      eos = true;
    }
  }

  ogg_stream_clear(&os);
  // The block and the encoder state build on vi, so vi is cleared last.
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

}  // namespace soundgen
