/*
 * Decodes PNG bytes from memory into four-byte pixels and can pad the result to power-of-two
 * sides. decode checks the signature, sets libpng's limits and hands over to decodeRows, which
 * sets up the conversions and reads the rows straight into the image's pixel buffer. A libpng
 * error travels through onPngError back to decodeRows, which returns false, and decode then
 * empties the image and reports the stored message. load wraps this for packaged files and turns a
 * failed decode into a raised error.
 */
#include "render/png_image.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "core/raise_error.h"
#include "core/string_utils.h"

namespace VX {
namespace {

// Given to libpng as both the read callback's source and the error callback's context, so it must
// outlive the read structure's use.
struct PngReadState {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t offset = 0;
    std::string error;
    std::vector<png_bytep> rows;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* state = static_cast<PngReadState*>(png_get_io_ptr(png));
    // Comparing with what is left avoids an overflowing sum. offset starts at 8 in data of at
    // least 8 bytes and grows only by counts that passed, so the subtraction cannot wrap: at
    // offset 90 of 100, a request for 12 fails.
    if (count > state->size - state->offset) {
        png_error(png, "unexpected end of data");
    }
    std::memcpy(out, state->data + state->offset, count);
    state->offset += count;
}

// libpng requires that an error handler does not return. The message is copied into the state
// first, because the jump abandons the frames that raised it.
void onPngError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngReadState*>(png_get_error_ptr(png));
    state->error = message ? message : "libpng error";
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// Everything between setjmp and a libpng error lives in `state` or `image` (both outside this
// frame), so the jump skips no destructor and leaves no local half-written.
bool decodeRows(png_structp png, png_infop info, PngReadState& state, std::vector<uint8_t>& pixels,
                uint32_t& width, uint32_t& height, uint32_t& pitch, int32_t& format) {
    // setjmp returns zero on the direct call and nonzero when onPngError jumps back here.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_read_fn(png, &state, readFromMemory);
    // The caller has already checked the eight signature bytes, so libpng is told they are
    // consumed and reading starts right after them.
    png_set_sig_bytes(png, 8);
    state.offset = 8;
    png_read_info(png, info);

    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    // These values describe the image as stored. They are taken before png_read_update_info, which
    // changes info to the converted layout, and colorType is needed again at the end to choose the
    // format.
    const int colorType = png_get_color_type(png, info);
    const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;

    if (bitDepth == 16) {
        png_set_strip_16(png);
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        if (bitDepth < 8) {
            png_set_expand_gray_1_2_4_to_8(png);
        }
        png_set_gray_to_rgb(png);
    }
    // RGB keeps its opaque filler as the RGBX format promises; palette and grey transparency
    // become real alpha.
    if (hasTrns && colorType != PNG_COLOR_TYPE_RGB) {
        png_set_tRNS_to_alpha(png);
    }
    // Only pixels without alpha get the filler byte. A palette image without tRNS therefore gets
    // 255 here, yet is still reported as RGBA.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Has to follow the conversions requested above, so that the row size read next is that of the
    // converted pixels.
    png_read_update_info(png, info);

    const png_size_t rowBytes = png_get_rowbytes(png, info);
    // The row pointers and the pitch rely on four bytes per pixel: a width of 100 must give 400
    // bytes.
    if (rowBytes != static_cast<png_size_t>(w) * 4) {
        png_error(png, "unexpected row layout");
    }
    pixels.assign(rowBytes * h, 0);
    state.rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) {
        // The pointers aim into pixels, which must not be resized until the read is over.
        state.rows[y] = pixels.data() + y * rowBytes;
    }
    png_read_image(png, state.rows.data());

    width = w;
    height = h;
    pitch = static_cast<uint32_t>(rowBytes);
    format = colorType == PNG_COLOR_TYPE_RGB ? IMAGE_FORMAT_RGBX : IMAGE_FORMAT_RGBA;
    return true;
}

// Smallest power of two not below v: 300 gives 512, 512 stays 512, and 0 stays 0.
uint32_t nextPowerOfTwo(uint32_t v) {
    if (v == 0) {
        return 0;
    }
    uint32_t p = 1;
    while (p < v) {
        p <<= 1;
    }
    return p;
}

}  // namespace

bool PngImage::hasPngSignature(const uint8_t* data, size_t size) {
    return size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

// Far above any ancillary chunk an image of ours carries; image data is read in pieces anyway.
constexpr png_alloc_size_t kMaxPngChunkBytes = 8u << 20;

bool PngImage::decode(const uint8_t* data, size_t size, std::string* error, uint32_t maxSide) {
    clear();
    mPitch = mFileWidth = mFileHeight = 0;
    auto fail = [&](const std::string& why) {
        clear();
        if (error) {
            *error = why;
        }
        return false;
    };
    if (!hasPngSignature(data, size)) {
        return fail("not a PNG signature");
    }

    PngReadState state;
    state.data = data;
    state.size = size;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, onPngError, onPngWarning);
    if (!png) {
        return fail("cannot create the PNG read structure");
    }
    png_infop info = png_create_info_struct(png);
    png_infop endInfo = png_create_info_struct(png);
    if (!info || !endInfo) {
        png_destroy_read_struct(&png, info ? &info : nullptr, endInfo ? &endInfo : nullptr);
        return fail("cannot create the PNG info structures");
    }
    // Set before the header is read, so an oversized image is refused before decodeRows allocates
    // its pixels.
    png_set_user_limits(png, maxSide, maxSide);
    // A chunk's length comes from the file: without a cap a few bytes ask libpng for gigabytes.
    png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
    // Only the pixels and their transparency matter here, so every other ancillary chunk is
    // skipped unread rather than buffered.
    static const png_byte kTrns[] = {'t', 'R', 'N', 'S', 0};
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_AS_DEFAULT, kTrns, 1);

    uint32_t width = 0, height = 0, pitch = 0;
    int32_t format = IMAGE_FORMAT_RGBA;
    // Rows go directly into mPixels, so an error halfway leaves it partly filled until fail clears
    // it. The other members are set only after success.
    const bool ok = decodeRows(png, info, state, mPixels, width, height, pitch, format);
    png_destroy_read_struct(&png, &info, &endInfo);
    if (!ok) {
        return fail(state.error);
    }
    mWidth = mFileWidth = width;
    mHeight = mFileHeight = height;
    mPitch = pitch;
    mFormat = format;
    return true;
}

bool PngImage::isPngFile(const std::string& name, const std::string& package) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return probePackagedFile(name, package, kSignature, sizeof(kSignature), "png_image", __LINE__);
}

int PngImage::load(const std::string& name, const std::string& package) {
    std::vector<uint8_t> bytes;
    readPackagedFile(name, package, bytes, "png_image", __LINE__);
    if (!decode(bytes.data(), bytes.size())) {
        raiseMissing("png_image", __LINE__, formatString("%s: not a readable PNG image", name.c_str()));
    }
    return 0;
}

int PngImage::padToPowerOfTwo() {
    if (mPixels.empty() || mFormat != IMAGE_FORMAT_RGBA) {
        return 1;
    }
    // A 300 x 200 image becomes 512 x 256 and its pitch goes from 1200 to 2048. Sides that are
    // already powers of two keep their size, and the call still returns 0.
    const uint32_t pw = nextPowerOfTwo(mWidth);
    const uint32_t ph = nextPowerOfTwo(mHeight);
    // Zero-filled, so filtering at the image's edge blends with transparency, not with garbage.
    std::vector<uint8_t> padded(static_cast<size_t>(pw) * ph * 4, 0);
    // Copied row by row because the old and new pitches may differ.
    for (uint32_t y = 0; y < mHeight; ++y) {
        std::memcpy(padded.data() + static_cast<size_t>(y) * pw * 4,
                    mPixels.data() + static_cast<size_t>(y) * mPitch, static_cast<size_t>(mWidth) * 4);
    }
    mPixels.swap(padded);
    mWidth = pw;
    mHeight = ph;
    mPitch = pw * 4;
    return 0;
}

}  // namespace VX
