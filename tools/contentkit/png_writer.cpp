/*
 * Encodes RGBA pixels to a PNG in memory, then hands the finished bytes to writeFile. libpng
 * passes its output to appendBytes piece by piece; when it fails, it jumps back into writePngRgba,
 * which turns that into an exception.
 */
#include "png_writer.h"

#include <png.h>

#include <cstdio>
#include <stdexcept>

#include "output_file.h"

namespace contentkit {

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t n) {
  // The pointer is the vector given to png_set_write_fn.
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

void flushNothing(png_structp) {}

}  // namespace

void writePngRgba(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  // The buffer must match exactly: a 2 x 3 image needs 24 bytes.
  if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4)
    throw std::runtime_error(path + ": bad image size");
  std::vector<uint8_t> bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error(path + ": libpng failed to start");
  }
  // setjmp first returns 0 and the encoding goes on. A libpng error in the calls below comes back
  // here with a nonzero value, and the structs are freed before the throw.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error(path + ": libpng failed to encode");
  }
  png_set_write_fn(png, &bytes, appendBytes, flushNothing);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(rgba.data() + size_t(y) * size_t(width) * 4));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Reached only after a complete encode, so a libpng failure leaves an existing target untouched.
  writeFile(path, bytes);
}

}  // namespace contentkit
