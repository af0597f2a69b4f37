/*
 * Supplies what the image decoders share: the size of a compressed level, the release of an
 * image's memory, and reading or probing a packaged file. Both file functions open through
 * openPackagedFile, so a file that is not found raises the same error, tagged with the caller's
 * source and line.
 */
#include "render/image.h"

#include <cstring>
#include <memory>

#include "core/file.h"
#include "core/file_system.h"
#include "core/raise_error.h"
#include "core/string_utils.h"

namespace VX {

uint64_t compressedLevelSize(int32_t format, uint32_t width, uint32_t height) {
    // Partial blocks count as whole ones: 5 x 5 pixels take four blocks, and 1 x 1 still takes
    // one.
    const uint64_t blocks = ((uint64_t(width) + 3) / 4) * ((uint64_t(height) + 3) / 4);
    switch (format) {
    case IMAGE_FORMAT_DXT1:
        return blocks * 8;
    case IMAGE_FORMAT_DXT3:
    case IMAGE_FORMAT_DXT5:
        return blocks * 16;
    default:
        return 0;
    }
}

void Image::clear() {
    // Swapping with an empty vector gives the memory back, which clearing the vector need not do.
    std::vector<uint8_t>().swap(mPixels);
    mWidth = 0;
    mHeight = 0;
}

namespace {

std::unique_ptr<File> openPackagedFile(const std::string& name, const std::string& package, const char* source,
                                       int line) {
    std::unique_ptr<File> file(FileSystem::getSingleton()->openFile(package, name));
    if (!file) {
        raiseError("VX", formatString("ERROR: file '%s' not found in package '%s'", name.c_str(), package.c_str()),
                   source, line);
    }
    return file;
}

}  // namespace

bool readPackagedFile(const std::string& name, const std::string& package, std::vector<uint8_t>& bytes,
                      const char* source, int line) {
    bytes.clear();
    const std::unique_ptr<File> file = openPackagedFile(name, package, source, line);
    const int32_t size = file->size();
    if (size < 0) {
        return false;
    }
    bytes.resize(size_t(size));
    const int32_t done = readFully(*file, bytes.data(), size);
    // Cuts off the zero bytes that a short read left unfilled.
    bytes.resize(size_t(done));
    return done == size;
}

bool probePackagedFile(const std::string& name, const std::string& package, const void* magic, size_t magicSize,
                       const char* source, int line) {
    const std::unique_ptr<File> file = openPackagedFile(name, package, source, line);
    uint8_t head[16] = {};
    // A magic longer than 16 bytes never matches, as it would overrun head.
    if (magicSize > sizeof(head)) {
        return false;
    }
    if (readFully(*file, head, int32_t(magicSize)) < int32_t(magicSize)) {
        return false;
    }
    return std::memcmp(head, magic, magicSize) == 0;
}

}  // namespace VX
