/*
 * Encodes generated samples into an in-memory Ogg Vorbis stream, opens such bytes with the loader,
 * and renders OpenAL output into float vectors. Encoding pushes samples through the Vorbis
 * analysis state, turns the resulting packets into Ogg pages and appends those pages to one byte
 * vector. The loopback output owns a device and a context; after construction, check valid() and
 * call makeCurrent() before making AL calls meant for it.
 */
#include "ogg_fixture.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "sound_system/ogg_vorbis_loader.h"

namespace VX::test {

// The phase step is fixed to 44100 frames per second, so a stream encoded at 22050 Hz plays this
// tone at 220 Hz.
float sine(uint32_t frame, uint32_t) {
    return 0.5f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(frame) / 44100.0f);
}

namespace {
// The page points into buffers owned by the stream state, which later calls reuse, so both parts
// are copied at once, header first.
void appendPage(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}
} // namespace

std::vector<uint8_t> encodeOgg(uint32_t channels, uint32_t rate, uint32_t frames,
                               const SampleFn& sample) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, static_cast<long>(channels), static_cast<long>(rate), 0.3f) !=
        0) {
        std::abort();
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 12345);

    std::vector<uint8_t> out;
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flush forces the three header packets out even though they don't fill a page, because Vorbis
    // audio must begin on a fresh page.
    while (ogg_stream_flush(&stream, &page) != 0) {
        appendPage(out, page);
    }

    // Moves each finished block through analysis and bitrate management into packets, and writes
    // out only the pages that are full. A partly filled page stays in the stream for the next
    // call.
    const auto drain = [&] {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    appendPage(out, page);
                }
            }
        }
    };
    uint32_t done = 0;
    while (done < frames) {
        const uint32_t step = std::min<uint32_t>(1024, frames - done);
        float** buffers = vorbis_analysis_buffer(&dsp, static_cast<int>(step));
        for (uint32_t c = 0; c < channels; ++c) {
            for (uint32_t i = 0; i < step; ++i) {
                buffers[c][i] = sample(done + i, c);
            }
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(step));
        done += step;
        drain();
    }
    // Zero samples mark the end of the stream. The encoder then releases its held-back blocks and
    // sets the end position, which trims the padding so that 12345 frames in give 12345 out.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0) {
        appendPage(out, page);
    }

    // Teardown runs from the dependent states back to the info, which the analysis state still
    // points to.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::unique_ptr<OggVorbisLoader> openOgg(const std::vector<uint8_t>& bytes, const char* name) {
    auto data = std::make_unique<uint8_t[]>(bytes.size());
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty()) {
        std::memcpy(data.get(), bytes.data(), bytes.size());
    }
    auto loader = std::make_unique<OggVorbisLoader>();
    loader->openMemory(std::move(data), static_cast<uint32_t>(bytes.size()), name);
    return loader;
}

LoopbackOutput::LoopbackOutput() {
    mDevice = alcLoopbackOpenDeviceSOFT(nullptr);
    // Without a device the context stays null too, so valid() reports false.
    if (!mDevice) {
        return;
    }
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 kRate,
                                 0};
    mContext = alcCreateContext(mDevice, attributes);
}

LoopbackOutput::~LoopbackOutput() {
    // A context must not be current while it is destroyed, so it is deselected first, and the
    // device closes last.
    if (alcGetCurrentContext() == mContext) {
        alcMakeContextCurrent(nullptr);
    }
    if (mContext) {
        alcDestroyContext(mContext);
    }
    if (mDevice) {
        alcCloseDevice(mDevice);
    }
}

void LoopbackOutput::makeCurrent() {
    alcMakeContextCurrent(mContext);
}

std::vector<float> LoopbackOutput::render(uint32_t frames) {
    // Two floats per frame: 1024 frames give 2048 samples.
    std::vector<float> samples(size_t(frames) * 2);
    alcRenderSamplesSOFT(mDevice, samples.data(), static_cast<ALCsizei>(frames));
    return samples;
}

float LoopbackOutput::renderPeak(uint32_t frames) {
    float peak = 0.0f;
    // Rendering moves the mix forward, so two calls in a row measure different stretches of sound.
    for (float s : render(frames)) {
        peak = std::max(peak, std::fabs(s));
    }
    return peak;
}

} // namespace VX::test
