/*
 * Compares drawn pixels with a stored PNG and reports the result as a gtest assertion.
 * matchesReference is the usual way in: it builds the paths, then either saves the drawn image as
 * the new reference or reads the old one, checks its size and passes both pixel arrays to
 * matchesImage. Between the functions an image is a vector of 0xAARRGGBB words, row after row
 * without gaps, and the two PNG functions convert to and from that form. matchesImage can also be
 * called directly when the expected pixels come from elsewhere.
 */
#pragma once
// Pixel tests compare what the GL device drew with reference images in the test data folder
// ("ref_<name>.png"), channel by channel within a tolerance. A mismatch writes the drawn image to
// <build>/test-output/ for a look; VX_WRITE_REFERENCES=1 (re)writes the references instead.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace VX::test {

// Needs at least w * h words in `argb`. Returns false when the file cannot be opened or libpng
// reports an error while writing.
inline bool writeArgbPng(const std::string& path, const std::vector<uint32_t>& argb, uint32_t w, uint32_t h)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, where setjmp then returns nonzero.
    // The write structures and the file are released here because the normal end of the function
    // is not reached.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(size_t(w) * 4);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t p = argb[size_t(y) * w + x];
            // PNG stores the bytes as R, G, B, A, so the word is taken apart by shifts: 0x80FF4020
            // is written as FF 40 20 80.
            row[x * 4 + 0] = uint8_t(p >> 16);
            row[x * 4 + 1] = uint8_t(p >> 8);
            row[x * 4 + 2] = uint8_t(p);
            row[x * 4 + 3] = uint8_t(p >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

// `w` and `h` are set only on success; `argb` may already have been resized when the read fails.
inline bool readArgbPng(const std::string& path, std::vector<uint32_t>& argb, uint32_t& w, uint32_t& h)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_BGRA;  // bytes B, G, R, A: the 0xAARRGGBB words in memory
    // The header read above supplies the size, and the buffer must have room for one word per
    // pixel before the rest is read.
    argb.assign(size_t(image.width) * image.height, 0);
    if (!png_image_finish_read(&image, nullptr, argb.data(), 0, nullptr)) return false;
    w = image.width;
    h = image.height;
    return true;
}

// Every channel of every pixel of `argb` within `tolerance` of `expected` (the same size, `w` wide);
// on a difference the drawn image is written to `out`.
inline ::testing::AssertionResult matchesImage(const std::string& name, const std::vector<uint32_t>& argb,
                                               const std::vector<uint32_t>& expected, uint32_t w, int tolerance,
                                               const std::string& out)
{
    // Equal lengths keep the loop inside both arrays, and a nonzero width keeps the divisions
    // below valid.
    if (argb.size() != expected.size() || w == 0)
        return ::testing::AssertionFailure() << name << ": " << argb.size() << " pixels drawn, " << expected.size()
                                             << " expected";
    const uint32_t h = uint32_t(argb.size() / w);
    size_t bad = 0, firstBad = 0;
    for (size_t i = 0; i < argb.size(); ++i)
        for (int s = 0; s < 32; s += 8) {
            const int a = int((argb[i] >> s) & 0xFF), b = int((expected[i] >> s) & 0xFF);
            // A difference equal to the tolerance passes: with 2, channel values 100 and 102
            // match, 100 and 103 do not.
            if (std::abs(a - b) > tolerance) {
                if (!bad) firstBad = i;
                ++bad;
                // One channel out of range is enough, so a pixel is counted once however many of
                // its channels differ.
                break;
            }
        }
    if (!bad) return ::testing::AssertionSuccess();
    writeArgbPng(out, argb, w, h);
    char buf[160];
    // The index is turned back into a column and a row: at width 128, index 130 is (2, 1).
    std::snprintf(buf, sizeof buf, "%zu pixels differ; first at (%zu, %zu): 0x%08X, reference 0x%08X", bad,
                  firstBad % w, firstBad / w, argb[firstBad], expected[firstBad]);
    return ::testing::AssertionFailure() << name << ": " << buf << " (drawn image: " << out << ")";
}

// Every channel of every pixel within `tolerance`.
inline ::testing::AssertionResult matchesReference(const std::string& name, const std::vector<uint32_t>& argb,
                                                   uint32_t w, uint32_t h, int tolerance = 2)
{
    const std::string ref = std::string(VX_TEST_DATA_DIR) + "/ref_" + name + ".png";
    const char* write = std::getenv("VX_WRITE_REFERENCES");
    // Any value that begins with 1 switches to writing, and then nothing is compared.
    if (write && *write == '1') {
        writeArgbPng(ref, argb, w, h);
        return ::testing::AssertionSuccess();
    }
    std::vector<uint32_t> expected;
    uint32_t ew = 0, eh = 0;
    const std::string out = std::string(VX_BINARY_DIR) + "/test-output/" + name + ".png";
    if (!readArgbPng(ref, expected, ew, eh)) {
        // The drawn image is saved here too, so a new test without a reference leaves something to
        // look at.
        writeArgbPng(out, argb, w, h);
        return ::testing::AssertionFailure() << "no reference image " << ref << " (drawn image: " << out << ")";
    }
    // matchesImage compares only the number of pixels, so the shape is checked here: 4x6 and 6x4
    // both have 24.
    if (ew != w || eh != h)
        return ::testing::AssertionFailure() << name << ": size " << w << "x" << h << ", reference " << ew << "x" << eh;
    return matchesImage(name, argb, expected, w, tolerance, out);
}

} // namespace VX::test
