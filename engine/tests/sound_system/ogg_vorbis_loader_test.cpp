/*
 * Checks the Ogg loader and the chunk layout a sound resource builds on top of it, without any
 * audio device. Streams are encoded on the spot, opened from memory and read back as 16-bit
 * samples, so lengths and contents can be compared with what went in. The loader's memory
 * callbacks are also driven directly, including null, overflowing and out-of-range arguments.
 * Refused streams are followed further into a resource, which must then come out with no chunks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core_capture.h"
#include "ogg_fixture.h"
#include "sound_system/ogg_vorbis_loader.h"
#include "sound_system/sound_buffer_oal.h"
#include "sound_system/sound_resource.h"

namespace VX {
namespace {

using test::encodeOgg;
using test::openOgg;

TEST(OggVorbisLoader, OpensMonoAndStereoWithExactLength) {
    struct Case {
        uint32_t channels, rate, frames;
    };
    // The single-frame case is far shorter than a Vorbis block, so its length is right only if it
    // comes from the stream's end position and not from whole blocks.
    for (const Case c : {Case{1, 44100, 5000}, Case{2, 22050, 12345}, Case{1, 8000, 1}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " ch, " << c.frames << " frames");
        auto loader = openOgg(encodeOgg(c.channels, c.rate, c.frames));
        ASSERT_TRUE(loader->isOpen());
        EXPECT_EQ(loader->getChannels(), c.channels);
        EXPECT_EQ(loader->getSampleRate(), c.rate);
        EXPECT_EQ(loader->getTotalFrames(), c.frames);
    }
}

TEST(OggVorbisLoader, RefusesWhatCannotBePlayedAndSaysWhy) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* logged;
    };
    const std::vector<uint8_t> text = {'n', 'o', 't', ' ', 'o', 'g', 'g'};
    std::vector<uint8_t> truncated = encodeOgg(2, 44100, 20000);
    // The first Ogg page of a Vorbis stream takes 58 bytes, so 60 bytes keep the identification
    // header but cut off the comment and setup headers that decoding needs.
    truncated.resize(60);
    const Case cases[] = {
        {"six_channels", encodeOgg(6, 44100, 3000), "only mono and stereo"},
        {"empty_stream", encodeOgg(1, 44100, 0), "bad length"},
        {"not_ogg", text, "not an Ogg Vorbis file"},
        {"no_bytes", {}, "not an Ogg Vorbis file"},
        {"truncated", truncated, "not an Ogg Vorbis file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScopedLogCapture log;
        auto loader = openOgg(c.bytes, c.name);
        EXPECT_FALSE(loader->isOpen());
        // The warning has to carry both the name given at opening and the reason, so that a bad
        // file can be found from the log.
        EXPECT_TRUE(log.contains(c.name, "WARNING:"));
        EXPECT_TRUE(log.contains(c.logged, "WARNING:"));
        uint8_t area[64];
        // A loader that failed to open can still be asked for frames and gives zero bytes.
        EXPECT_EQ(loader->readFrames(0, 8, area, sizeof(area)), 0u);

        // The resource accepts the closed loader and simply has no chunks, so even index 0 gives
        // null.
        SoundResource resource(SoundDesc{}, std::move(loader));
        EXPECT_EQ(resource.getChunkCount(), 0u);
        EXPECT_EQ(resource.getBuffer(0), nullptr);
    }
}

TEST(OggVorbisLoader, ChunkReadsMatchOneLongRead) {
    // Three full chunks and a short fourth one of 100 frames, so the uneven end is covered too.
    const uint32_t frames = 3 * SoundBuffer::kChunkFrames + 100;
    auto loader = openOgg(encodeOgg(2, 44100, frames));
    ASSERT_TRUE(loader->isOpen());
    // A stereo frame of 16-bit samples is 4 bytes. The 64 spare bytes keep the capacity from being
    // what ends the read.
    std::vector<uint8_t> whole(frames * 4 + 64);
    ASSERT_EQ(loader->readFrames(0, frames, whole.data(), static_cast<uint32_t>(whole.size())),
              frames * 4);

    // Out of order, as a looped sound wraps around: every chunk seeks on its own.
    std::vector<uint8_t> area(SoundBuffer::kMaxChunkBytes);
    for (uint32_t chunk : {3u, 1u, 0u, 2u}) {
        const uint32_t first = chunk * SoundBuffer::kChunkFrames;
        // For chunk 3 only 100 frames remain, so 100 is asked for and 400 bytes are expected.
        const uint32_t count = std::min(SoundBuffer::kChunkFrames, frames - first);
        const uint32_t bytes =
            loader->readFrames(first, count, area.data(), static_cast<uint32_t>(area.size()));
        ASSERT_EQ(bytes, count * 4) << "chunk " << chunk;
        // Byte equality demands sample-exact seeks: landing one frame off would shift the data by
        // 4 bytes and fail here.
        EXPECT_EQ(std::memcmp(area.data(), whole.data() + first * 4, bytes), 0)
            << "chunk " << chunk;
    }

    // The samples are the encoded sine, not noise: peak near half scale.
    int peak = 0;
    // Each step takes one 16-bit sample, low byte first.
    for (uint32_t i = 0; i + 1 < frames * 4; i += 2) {
        const int16_t s = static_cast<int16_t>(whole[i] | (whole[i + 1] << 8));
        peak = std::max(peak, std::abs(int(s)));
    }
    // Half scale of 32768 is 16384; the wide tolerance allows for lossy encoding.
    EXPECT_NEAR(peak, 16384, 2500);
}

TEST(OggVorbisLoader, ReadStopsAtCapacityAndStreamEnd) {
    auto loader = openOgg(encodeOgg(1, 44100, 1000));
    // The fill value shows whether a read writes past the capacity it was given.
    std::vector<uint8_t> area(4096, 0xAB);
    // 1000 mono frames would need 2000 bytes, but the capacity of 100 stops the read after 50
    // frames, and the byte right behind them must be untouched.
    EXPECT_EQ(loader->readFrames(0, 1000, area.data(), 100), 100u);
    EXPECT_EQ(area[100], 0xAB);
    // Asking past the end gives what there is.
    EXPECT_EQ(loader->readFrames(900, 500, area.data(), static_cast<uint32_t>(area.size())), 200u);
}

TEST(OggVorbisLoader, MemoryCallbacksReadSeekAndTell) {
    OggVorbisLoader::MemoryFile file;
    file.data = std::make_unique<uint8_t[]>(10);
    for (int i = 0; i < 10; ++i) {
        file.data[i] = static_cast<uint8_t>(i);
    }
    file.size = 10;
    uint8_t out[16] = {};

    // As with fread, the result counts items, not bytes: two items of 4 bytes move the position to
    // 8.
    EXPECT_EQ(OggVorbisLoader::readCallback(out, 4, 2, &file), 2u);
    EXPECT_EQ(OggVorbisLoader::tellCallback(&file), 8);
    // Only whole items that remain.
    EXPECT_EQ(OggVorbisLoader::readCallback(out, 4, 2, &file), 0u);
    // Two bytes remain of the five requested; they hold 8 and 9.
    EXPECT_EQ(OggVorbisLoader::readCallback(out, 1, 5, &file), 2u);
    EXPECT_EQ(out[1], 9);
    EXPECT_EQ(OggVorbisLoader::tellCallback(&file), 10);

    struct Seek {
        ogg_int64_t offset;
        int origin;
        int result;
        long position;
    };
    // The rows run in order on one file, each starting where the last one ended: 3, then 3 + 2 =
    // 5, then 10 - 1 = 9. Failing rows must leave the position at 10, whether the target is
    // outside 0..10, the sum would overflow, or the origin is unknown.
    const Seek seeks[] = {
        {3, SEEK_SET, 0, 3},    {2, SEEK_CUR, 0, 5},           {-1, SEEK_END, 0, 9},
        {0, SEEK_END, 0, 10},   {1, SEEK_END, -1, 10},         {-11, SEEK_CUR, -1, 10},
        {-1, SEEK_SET, -1, 10}, {INT64_MAX, SEEK_CUR, -1, 10}, {INT64_MIN, SEEK_END, -1, 10},
        {0, 7, -1, 10},
    };
    for (const Seek& s : seeks) {
        EXPECT_EQ(OggVorbisLoader::seekCallback(&file, s.offset, s.origin), s.result)
            << s.offset << " from " << s.origin;
        EXPECT_EQ(OggVorbisLoader::tellCallback(&file), s.position);
    }

    EXPECT_EQ(OggVorbisLoader::readCallback(nullptr, 1, 1, &file), 0u);
    EXPECT_EQ(OggVorbisLoader::readCallback(out, 1, 1, nullptr), 0u);
    EXPECT_EQ(OggVorbisLoader::seekCallback(nullptr, 0, SEEK_SET), -1);
    EXPECT_EQ(OggVorbisLoader::tellCallback(nullptr), -1);
    EXPECT_EQ(OggVorbisLoader::closeCallback(nullptr), -1);
    EXPECT_EQ(OggVorbisLoader::closeCallback(&file), 0);
}

TEST(SoundResource, ChunksTileTheStream) {
    struct Case {
        uint32_t frames;
        std::vector<std::pair<uint32_t, uint32_t>> chunks; // first frame, frame count
    };
    // The counts are chosen around the 8192-frame chunk size: 8193 frames need a second chunk
    // holding one frame, while exactly 3 * 8192 must not produce an empty fourth.
    const Case cases[] = {
        {1, {{0, 1}}},
        {8192, {{0, 8192}}},
        {8193, {{0, 8192}, {8192, 1}}},
        {3 * 8192, {{0, 8192}, {8192, 8192}, {16384, 8192}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        SoundDesc desc;
        desc.group = 2;
        desc.volume = 0.5f;
        desc.looped = true;
        desc.priority = 7;
        SoundResource resource(desc, openOgg(encodeOgg(1, 44100, c.frames)));
        EXPECT_EQ(resource.getGroup(), 2);
        EXPECT_FLOAT_EQ(resource.getVolume(), 0.5f);
        EXPECT_TRUE(resource.isLooped());
        EXPECT_EQ(resource.getPriority(), 7u);
        EXPECT_EQ(resource.getUsers(), 0);
        ASSERT_EQ(resource.getChunkCount(), c.chunks.size());
        for (uint32_t i = 0; i < c.chunks.size(); ++i) {
            SoundBuffer* chunk = resource.getBuffer(i);
            EXPECT_EQ(chunk->getOwner(), &resource);
            EXPECT_EQ(chunk->getFirstFrame(), c.chunks[i].first);
            EXPECT_EQ(chunk->getFrameCount(), c.chunks[i].second);
            // Building the resource only lays out the chunks; none is created or referenced before
            // a sound plays.
            EXPECT_FALSE(chunk->isCreated());
            EXPECT_EQ(chunk->getReferences(), 0);
        }
        // The index just past the last chunk gives null.
        EXPECT_EQ(resource.getBuffer(resource.getChunkCount()), nullptr);
    }
}

} // namespace
} // namespace VX
