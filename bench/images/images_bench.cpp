// Decoding speed of the image formats: VXT reordering is a single pass of index arithmetic, PNG
// goes through libpng's inflate and transforms.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>
#include <vector>

#include "render/png_image.h"
#include "render/vxt_image.h"

namespace {

// Times three decoding cases on image files synthesised in memory, so no disk access or sample
// images are involved. vxtFile and pngFile build a complete file before the loop, and each
// benchmark then decodes those same bytes repeatedly into one image object. Throughput is counted
// at four bytes per pixel in all three, so the rates are comparable across formats.
std::vector<uint8_t> vxtFile(uint32_t type, uint32_t w, uint32_t h) {
    // Type 2 has four bytes per pixel, anything else 1024 bytes plus one per pixel: at 256 x 256
    // that is 262144 against 66560.
    const uint32_t payload = type == 2 ? w * h * 4 : 1024 + w * h;
    // The 20 bytes in front are the 4-byte tag and the four 32-bit header fields.
    std::vector<uint8_t> bytes(20 + payload);
    std::memcpy(bytes.data(), "VXT.", 4);
    const uint32_t header[4] = {type, w, h, payload};
    std::memcpy(bytes.data() + 4, header, sizeof header);  // little-endian host
    for (size_t i = 20; i < bytes.size(); ++i) {
        // As 31 is odd, any 256 consecutive bytes take every value once.
        bytes[i] = uint8_t(i * 31);
    }
    return bytes;
}

std::vector<uint8_t> pngFile(uint32_t w, uint32_t h, int colorType) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            // The io pointer is the address of out, registered above; libpng delivers the file in
            // pieces, appended in order.
            auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, w, h, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const uint32_t channels = colorType == PNG_COLOR_TYPE_RGBA ? 4 : 3;
    std::vector<uint8_t> row(w * channels);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < row.size(); ++x) {
            // Varied but repeatable data for the compressor: x = 9, y = 2 gives (63 + 26) ^ 1 =
            // 88.
            row[x] = uint8_t((x * 7 + y * 13) ^ (x >> 3));
        }
        png_write_row(png, row.data());
    }
    // Writes the closing chunk, so it has to follow the last of the h rows and precede the destroy
    // call.
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

void VxtTiled(benchmark::State& state) {
    const auto side = uint32_t(state.range(0));
    const std::vector<uint8_t> file = vxtFile(2, side, side);
    VX::VXTImage image;
    for (auto _ : state) {
        image.decode(file.data(), file.size());
        benchmark::DoNotOptimize(image.getPixels());
    }
    // Pixel bytes, not file bytes: a side of 1024 counts 4194304 per decode.
    state.SetBytesProcessed(int64_t(state.iterations()) * side * side * 4);
}
BENCHMARK(VxtTiled)->Arg(256)->Arg(1024);

void VxtPalettized(benchmark::State& state) {
    const auto side = uint32_t(state.range(0));
    const std::vector<uint8_t> file = vxtFile(3, side, side);
    VX::VXTImage image;
    for (auto _ : state) {
        image.decode(file.data(), file.size());
        benchmark::DoNotOptimize(image.getPixels());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * side * side * 4);
}
BENCHMARK(VxtPalettized)->Arg(256)->Arg(1024);

void PngDecode(benchmark::State& state) {
    const auto side = uint32_t(state.range(0));
    const std::vector<uint8_t> file = pngFile(side, side, int(state.range(1)));
    VX::PngImage image;
    for (auto _ : state) {
        image.decode(file.data(), file.size());
        benchmark::DoNotOptimize(image.getPixels());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * side * side * 4);
}
// The two 256 cases differ only in the alpha channel; the larger size runs with alpha alone.
BENCHMARK(PngDecode)->Args({256, PNG_COLOR_TYPE_RGB})->Args({256, PNG_COLOR_TYPE_RGBA})->Args({1024, PNG_COLOR_TYPE_RGBA});

}  // namespace
