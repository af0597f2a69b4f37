#pragma once
// One Ogg Theora stream read from a resource file: the header pages, then frame after frame as
// 4:2:0 YUV planes. Other logical streams in the file (a Vorbis track, say) are skipped.
//
// Ownership: owns the file handed to open and deletes it on close.
// Threads: one thread at a time; the video surface serialises callers with its stream mutex.
// Errors: open answers 1 for anything that is not a playable stream (log lines say why); a bad
// packet during playback ends the stream like the end of the data does.
#include <cstdint>
#include <memory>

#include <ogg/ogg.h>
#include <theora/theora.h>

namespace VX {

class File;

class TheoraStream
{
public:
    // Frames larger than this on either axis are refused: their planes and textures would not fit.
    static constexpr std::uint32_t kMaxFrameSide = 4096;

    TheoraStream();
    ~TheoraStream();
    TheoraStream(const TheoraStream&) = delete;
    TheoraStream& operator=(const TheoraStream&) = delete;

    // Reads the three Theora headers and starts the decoder. 0 on success, 1 otherwise; either way
    // the file is owned from now on (closed at once on failure).
    int open(File* file);
    // Frees the decoder state and deletes the file. Safe to call twice.
    void close();
    bool isOpen() const { return mDecoderReady; }

    enum class Frame { Decoded, End, Error };
    // Decodes the next frame into `out` (pointing into the decoder's own buffers, valid until the
    // next call). End: the data ran out; Error: a packet or a frame was rejected.
    Frame decodeNext(yuv_buffer& out);

    // The encoded frame size (a multiple of 16), not the visible picture region.
    std::uint32_t width() const { return mInfo.width; }
    std::uint32_t height() const { return mInfo.height; }
    float frameRate() const { return mFrameRate; }

private:
    // Reads one block of the file into the sync buffer; the number of bytes read.
    std::int32_t readBlock();
    int readHeaders();
    void clearStreams();

    std::unique_ptr<File> mFile;
    ogg_sync_state mSync{};
    ogg_stream_state mStream{};
    ogg_page mPage{};
    ogg_packet mPacket{};
    theora_info mInfo{};
    theora_comment mComment{};
    theora_state mDecoder{};
    bool mSyncReady = false;
    bool mStreamReady = false;
    bool mHeadersReady = false;
    bool mDecoderReady = false;
    float mFrameRate = 0.0f;
};

} // namespace VX
