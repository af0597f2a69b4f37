/*
 * Pulls Theora frames out of an Ogg file in three layers: file blocks go into the sync buffer,
 * pages come out of it into the logical stream, and packets come out of the stream into the
 * decoder. open() reads the headers, checks the format and starts the decoder, after which
 * decodeNext() can be called until it stops returning frames. The ready flags record which library
 * states have been initialised, so closing works from a half-finished open() too.
 */
#include "video/theora_stream.h"

#include "core/file.h"
#include "core/log_system.h"

namespace VX {

namespace {
constexpr std::int32_t kBlockSize = 4096;
}

TheoraStream::TheoraStream() = default;

TheoraStream::~TheoraStream() { close(); }

std::int32_t TheoraStream::readBlock()
{
    if (!mFile)
        return 0;
    // libogg lends the write space, and ogg_sync_wrote must then report the bytes really read,
    // which can be fewer than a full block.
    char* buffer = ogg_sync_buffer(&mSync, kBlockSize);
    const std::int32_t bytes = mFile->read(buffer, kBlockSize);
    if (bytes <= 0)
        return 0;  // a read error ends the data like the end of the file
    ogg_sync_wrote(&mSync, bytes);
    return bytes;
}

int TheoraStream::open(File* file)
{
    // Drops an earlier movie first, so the same object can be opened again. From the next line on
    // the file is owned, and each failure path below deletes it through close().
    close();
    mFile.reset(file);
    ogg_sync_init(&mSync);
    // Each flag is set right after its init call, so clearStreams() frees just what exists.
    mSyncReady = true;
    theora_info_init(&mInfo);
    theora_comment_init(&mComment);
    mHeadersReady = true;
    if (readHeaders() != 0) {
        close();
        return 1;
    }

    // The planes are laid out for 4:2:0 only; other layouts would write past the chroma plane.
    if (mInfo.pixelformat != OC_PF_420) {
        logMessage("ERROR: VideoSurface: unsupported pixel format %d, only 4:2:0 plays", int(mInfo.pixelformat));
        close();
        return 1;
    }
    if (mInfo.fps_numerator == 0 || mInfo.fps_denominator == 0) {
        // A zero rate would never let a frame become due and the movie would never end.
        logMessage("ERROR: VideoSurface: frame rate %u/%u", unsigned(mInfo.fps_numerator),
                   unsigned(mInfo.fps_denominator));
        close();
        return 1;
    }
    if (mInfo.width == 0 || mInfo.height == 0 || mInfo.width > kMaxFrameSide || mInfo.height > kMaxFrameSide) {
        logMessage("ERROR: VideoSurface: frame size %ux%u not supported", unsigned(mInfo.width),
                   unsigned(mInfo.height));
        close();
        return 1;
    }

    // Comes after the checks above, so the decoder is started only for a layout, rate and size
    // that can be played.
    if (theora_decode_init(&mDecoder, &mInfo) != 0) {
        logMessage("ERROR: VideoSurface: the decoder did not start");
        close();
        return 1;
    }
    mDecoderReady = true;

    switch (mInfo.colorspace) {
    case OC_CS_UNSPECIFIED:
        logMessage("VideoSurface: colorspace not specified.");
        break;
    case OC_CS_ITU_REC_470M:
        logMessage("VideoSurface: colorspace ITU Rec 470M (NTSC)");
        break;
    case OC_CS_ITU_REC_470BG:
        logMessage("VideoSurface: colorspace ITU Rec 470BG (PAL)");
        break;
    default:
        logMessage("VideoSurface: Warning! unknown colorspace specified");
        break;
    }
    logMessage("VideoSurface: dump comments");
    logMessage("--BEGIN --");
    logMessage("Vendor: %s", mComment.vendor ? mComment.vendor : "");
    for (int i = 0; i < mComment.comments; ++i) {
        if (mComment.user_comments && mComment.user_comments[i])
            logMessage("%s", mComment.user_comments[i]);
    }
    logMessage("--END --");

    // The rate is a fraction: 30000 over 1001 gives about 29.97 frames per second.
    mFrameRate = float(double(std::uint32_t(mInfo.fps_numerator)) / double(std::uint32_t(mInfo.fps_denominator)));
    return 0;
}

// Works in two phases: the opening pages are searched for the Theora stream, which yields its
// first header, then packets are read until all three headers are in. Returns 0 on success and 1
// on failure, leaving the cleanup to open().
int TheoraStream::readHeaders()
{
    int headers = 0;
    bool inHeaders = true;
    // Beginning-of-stream pages come first: find the one logical stream that is Theora.
    while (inHeaders) {
        if (readBlock() == 0) {
            logMessage("ERROR: VideoSurface: end of file while reading the headers");
            return 1;
        }
        while (ogg_sync_pageout(&mSync, &mPage) > 0) {
            // The first page that does not begin a stream ends the search. It has already left the
            // sync buffer, so it is handed to the stream here; dropping it could lose the
            // remaining headers.
            if (!ogg_page_bos(&mPage)) {
                if (mStreamReady)
                    ogg_stream_pagein(&mStream, &mPage);
                inHeaders = false;
                break;
            }
            // Each candidate stream is probed with its own temporary state, because a page is
            // accepted only by a state with the same serial number.
            ogg_stream_state test;
            ogg_stream_init(&test, ogg_page_serialno(&mPage));
            ogg_stream_pagein(&test, &mPage);
            const bool gotPacket = ogg_stream_packetout(&test, &mPacket) == 1;
            // Once a Theora stream is chosen, mStreamReady stops the test early, so a second one
            // is not fed into the same info.
            if (!mStreamReady && gotPacket && theora_decode_header(&mInfo, &mComment, &mPacket) >= 0) {
                // The struct copy takes over the buffers of the temporary state, so that state
                // must not be cleared on this path.
                mStream = test;
                mStreamReady = true;
                headers = 1;
            } else {
                ogg_stream_clear(&test);
            }
        }
    }
    if (!mStreamReady) {
        logMessage("ERROR: VideoSurface: no Theora stream found");
        return 1;
    }

    while (headers < 3) {
        // Negative means a gap in the data, zero means more pages are needed, and positive means a
        // whole packet is ready.
        const int ready = ogg_stream_packetout(&mStream, &mPacket);
        if (ready < 0) {
            logMessage("ERROR: VideoSurface: corrupt stream while reading the headers");
            return 1;
        }
        if (ready > 0) {
            if (theora_decode_header(&mInfo, &mComment, &mPacket) < 0) {
                logMessage("ERROR: VideoSurface: header %d rejected", headers);
                return 1;
            }
            ++headers;
            continue;
        }
        if (ogg_sync_pageout(&mSync, &mPage) > 0) {
            ogg_stream_pagein(&mStream, &mPage);  // pages of other streams are refused here
        } else if (readBlock() == 0) {
            logMessage("ERROR: VideoSurface: end of file while reading the headers");
            return 1;
        }
    }
    return 0;
}

TheoraStream::Frame TheoraStream::decodeNext(yuv_buffer& out)
{
    if (!mDecoderReady)
        return Frame::End;
    // Tries the cheapest source first: a waiting packet, then a buffered page, then a new file
    // block. A frame spread over several pages goes round the loop until its packet is complete.
    for (;;) {
        if (ogg_stream_packetout(&mStream, &mPacket) > 0) {
            // Only a bad packet is rejected here; other results go on to fetch the picture.
            if (theora_decode_packetin(&mDecoder, &mPacket) == OC_BADPACKET)
                return Frame::Error;
            if (theora_decode_YUVout(&mDecoder, &out) != 0)
                return Frame::Error;
            return Frame::Decoded;
        }
        // Pages may still wait in the sync buffer from an earlier block: use them before reading.
        if (ogg_sync_pageout(&mSync, &mPage) > 0) {
            ogg_stream_pagein(&mStream, &mPage);
            continue;
        }
        if (readBlock() == 0)
            return Frame::End;
    }
}

void TheoraStream::clearStreams()
{
    if (mStreamReady) {
        ogg_stream_clear(&mStream);
        mStreamReady = false;
    }
    if (mDecoderReady) {
        // The decoder was started from mInfo, so it is cleared before the info is.
        theora_clear(&mDecoder);
        mDecoderReady = false;
    }
    if (mHeadersReady) {
        theora_comment_clear(&mComment);
        theora_info_clear(&mInfo);
        mHeadersReady = false;
    }
    if (mSyncReady) {
        ogg_sync_clear(&mSync);
        mSyncReady = false;
    }
}

void TheoraStream::close()
{
    // Resetting the flags makes a repeated call do nothing, and the destructor relies on that
    // after an explicit close.
    clearStreams();
    if (mFile) {
        mFile->close();
        mFile.reset();
    }
}

} // namespace VX
