/*
 * Encodes small Ogg Theora movies and Vorbis tones in memory and gives tests a throw-away data
 * root to read them from. The encoders put packets into an Ogg stream and flushAll appends them as
 * pages to the output, so the order of the flushes is the order of the pages. The fixture points
 * the global gDataRoot at a temporary folder, records added files in mFiles, and writes that map
 * out as a file list when the file system starts. Files have to be added before that start;
 * TearDown puts the old root back.
 */
#include "movie_fixture.h"

#include "core/data_root.h"
#include "core/file_system.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <unistd.h>

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

namespace VX::test {

namespace {

// The page points into the stream's own storage, which later libogg calls may reuse, so both parts
// are copied at once.
void appendPage(std::vector<std::uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Forces waiting packets out even when they do not fill a page. With nothing waiting it adds
// nothing, so an extra call is harmless.
void flushAll(ogg_stream_state& stream, std::vector<std::uint8_t>& out)
{
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) > 0)
        appendPage(out, page);
}

// A mono 22050 Hz encoder with its Ogg stream. The libvorbis states keep pointers to each other
// and the header packets point into dsp, so the object must stay where it was built.
struct VorbisTrack {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    ogg_packet headers[3]{};

    VorbisTrack(int serial)
    {
        vorbis_info_init(&info);
        vorbis_encode_init_vbr(&info, 1, 22050, 0.1f);
        vorbis_comment_init(&comment);
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        ogg_stream_init(&stream, serial);
        vorbis_analysis_headerout(&dsp, &comment, &headers[0], &headers[1], &headers[2]);
    }
    ~VorbisTrack()
    {
        // Reverse order of the set-up: the block refers to dsp and dsp to info, so info goes last.
        ogg_stream_clear(&stream);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    // Works once per track, after the headers have been queued, because it also ends the stream.
    void encode(std::uint32_t frames, std::vector<std::uint8_t>& out)
    {
        float** buffer = vorbis_analysis_buffer(&dsp, int(frames));
        for (std::uint32_t i = 0; i < frames; ++i)
            buffer[0][i] = 0.5f * std::sin(float(i) * 2.0f * 3.14159265f * 440.0f / 22050.0f);
        vorbis_analysis_wrote(&dsp, int(frames));
        // Zero samples mark the end of the stream; without this the encoder would hold back the
        // tail and the last packet would lack its end flag.
        vorbis_analysis_wrote(&dsp, 0);
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1)
                ogg_stream_packetin(&stream, &packet);
        }
        flushAll(stream, out);
    }
};

} // namespace

std::vector<std::uint8_t> encodeTone(float seconds)
{
    std::vector<std::uint8_t> out;
    VorbisTrack track(7);
    // All three headers are queued together, yet libogg still puts the first one alone on its
    // page. The flush then makes the audio start on a fresh page.
    for (auto& header : track.headers)
        ogg_stream_packetin(&track.stream, &header);
    flushAll(track.stream, out);
    track.encode(std::uint32_t(seconds * 22050.0f), out);
    return out;
}

void paintFrame(const MovieOptions& options, std::uint32_t n, std::vector<std::uint8_t>& y,
                std::vector<std::uint8_t>& u, std::vector<std::uint8_t>& v)
{
    const std::uint32_t cw = options.width / 2, ch = options.height / 2;
    y.assign(std::size_t(options.width) * options.height, frameLuma(n));
    u.assign(std::size_t(cw) * ch, kMovieU);
    v.assign(std::size_t(cw) * ch, kMovieV);
    if (!options.colourBlocks)
        return;
    // The ramp ignores n, so all frames look alike. At width 128 it runs from 40 to 40 + 127 * 160
    // / 128 = 198.
    for (std::uint32_t row = 0; row < options.height; ++row)
        for (std::uint32_t col = 0; col < options.width; ++col)
            y[std::size_t(row) * options.width + col] = std::uint8_t(40 + col * 160 / options.width);
    const std::uint8_t quadrants[4][2] = {{90, 200}, {200, 90}, {128, 128}, {60, 170}};
    for (std::uint32_t row = 0; row < ch; ++row)
        for (std::uint32_t col = 0; col < cw; ++col) {
            // The lower half adds 2 and the right half 1: with 64 x 48 chroma, row 30 and column
            // 10 give quadrant 2, the neutral 128, 128.
            const int q = (row >= ch / 2 ? 2 : 0) + (col >= cw / 2 ? 1 : 0);
            u[std::size_t(row) * cw + col] = quadrants[q][0];
            v[std::size_t(row) * cw + col] = quadrants[q][1];
        }
}

// Returns an empty vector when the encoder refuses the options; with zero frames only the headers
// are written.
std::vector<std::uint8_t> encodeMovie(const MovieOptions& options)
{
    std::vector<std::uint8_t> out;
    th_info info;
    th_info_init(&info);
    info.frame_width = options.width;
    info.frame_height = options.height;
    info.pic_width = options.width;
    info.pic_height = options.height;
    info.fps_numerator = options.fpsNumerator;
    info.fps_denominator = options.fpsDenominator;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = th_pixel_fmt(options.pixelFormat);
    // No target bitrate means constant quality, and 63 is the top of Theora's scale, which keeps
    // decoded planes close to the painted ones.
    info.target_bitrate = 0;
    info.quality = 63;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    if (!encoder) {
        th_info_clear(&info);
        return out;
    }
    th_comment comment;
    th_comment_init(&comment);
    th_comment_add(&comment, const_cast<char*>("TITLE=test movie"));

    ogg_stream_state video;
    // The serial has to differ from the audio track's 5, as a demuxer tells the streams apart by
    // it.
    ogg_stream_init(&video, 3);
    std::unique_ptr<VorbisTrack> audio;
    if (options.vorbisFirst) {
        audio = std::make_unique<VorbisTrack>(5);
        ogg_stream_packetin(&audio->stream, &audio->headers[0]);
        flushAll(audio->stream, out);  // its beginning-of-stream page comes first
    }

    ogg_packet packet;
    bool first = true;
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
        // The packet's memory belongs to the encoder, so the patch is made on a copy.
        // ogg_stream_packetin copies the bytes again, so this one may go at the end of the pass.
        std::vector<unsigned char> copy(packet.packet, packet.packet + packet.bytes);
        // Bytes 22 to 25 of the identification header hold the frame rate numerator.
        if (first && options.zeroFrameRateInHeader)
            std::memset(copy.data() + 22, 0, 4);
        packet.packet = copy.data();
        ogg_stream_packetin(&video, &packet);
        if (first)
            flushAll(video, out);  // the first header alone on its page
        first = false;
    }
    // Ogg wants the first pages of all streams ahead of any other page, so the remaining Vorbis
    // headers wait until the first Theora page is out.
    if (audio) {
        ogg_stream_packetin(&audio->stream, &audio->headers[1]);
        ogg_stream_packetin(&audio->stream, &audio->headers[2]);
        flushAll(audio->stream, out);
    }
    flushAll(video, out);

    // For 64 x 48 the chroma planes are 32 x 24 in 4:2:0, 32 x 48 in 4:2:2 and 64 x 48 in 4:4:4.
    const std::uint32_t cw = options.pixelFormat == TH_PF_444 ? options.width : options.width / 2;
    const std::uint32_t ch = options.pixelFormat == TH_PF_420 ? options.height / 2 : options.height;
    std::vector<std::uint8_t> y(options.width * options.height), u(cw * ch, kMovieU), v(cw * ch, kMovieV);
    for (std::uint32_t n = 0; n < options.frames; ++n) {
        // paintFrame resizes chroma to 4:2:0, so the other formats keep their constant chroma,
        // change luma alone and ignore colourBlocks.
        if (options.pixelFormat == TH_PF_420)
            paintFrame(options, n, y, u, v);
        else
            std::fill(y.begin(), y.end(), frameLuma(n));
        th_ycbcr_buffer planes;
        planes[0] = {int(options.width), int(options.height), int(options.width), y.data()};
        planes[1] = {int(cw), int(ch), int(cw), u.data()};
        planes[2] = {int(cw), int(ch), int(cw), v.data()};
        th_encode_ycbcr_in(encoder, planes);
        // The flag on the last frame makes its packet end the stream.
        while (th_encode_packetout(encoder, n + 1 == options.frames, &packet) > 0)
            ogg_stream_packetin(&video, &packet);
        flushAll(video, out);  // a page per frame, so that a cut file keeps whole frames
    }
    flushAll(video, out);
    if (audio)
        audio->encode(22050 / 4, out);

    ogg_stream_clear(&video);
    th_comment_clear(&comment);
    th_encode_free(encoder);
    th_info_clear(&info);
    return out;
}

void DataRootFixture::SetUp()
{
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // Process id, suite and test name keep tests that run side by side out of each other's folder.
    mRoot = std::filesystem::temp_directory_path() /
            ("vx_video_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(mRoot);
    std::filesystem::create_directories(mRoot / "files");
    mOldRoot = gDataRoot;
    gDataRoot = mRoot.string() + "/";
}

void DataRootFixture::TearDown()
{
    // The file system goes while its root is still set and on disk.
    mFileSystem.reset();
    gDataRoot = mOldRoot;
    std::filesystem::remove_all(mRoot);
}

// A name added twice overwrites the file and keeps one entry. The temporary stream closes at the
// end of the statement, so the bytes are written on return.
void DataRootFixture::addFile(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    mFiles[name] = "/files/" + name;
    std::ofstream(mRoot / "files" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void DataRootFixture::addFile(const std::string& name, const std::string& text)
{
    addFile(name, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// May be called again after mFiles has changed, since the list is rebuilt from the map. Names go
// into the Lua text unescaped, so they must not hold quotes or backslashes.
void DataRootFixture::startFileSystem()
{
    std::string list = "name = \"default\"\nfilelist = {\n";
    for (const auto& [name, path] : mFiles)
        list += "  { name = \"" + name + "\", filename = \"" + path + "\" },\n";
    list += "}\n";
    std::ofstream(mRoot / "filelist.lua") << list;
    mFileSystem.reset();  // the old one would clear the new one's singleton
    mFileSystem = std::make_unique<FileSystem>();
    mFileSystem->loadPackageList("filelist.lua");
}

} // namespace VX::test
