// Loose files under the data root, and the plain file stream that the pack archive reads through.
#pragma once

#include "core/file.h"

#include <fstream>

namespace VX {

// A file of the local file system opened for binary reading. Each LocalFile owns its stream.
class LocalFile : public File
{
public:
    LocalFile() = default;
    ~LocalFile() override;

    std::int32_t read(void* buffer, std::int32_t count) override;
    void close() override;
    std::int32_t size() const override { return mSize; }
    // The stream position; -1 once a read has run past the end (the stream is then failed).
    std::int32_t tell() const override;
    // Records the size; files of 2 GiB or more do not open (sizes are int32).
    bool open(const std::string& path) override;
    bool canSeek() const override { return true; }
    // Clears a failed state left by a short read, then moves to `position` from the start.
    std::int32_t seek(std::int32_t position) override;

private:
    mutable std::ifstream mStream;
    std::int32_t mSize = -1;
};

// Opens resource paths as loose files below the data root (gDataRoot). A path is always taken
// relative to the data root, leading "/" or not; a path with a ".." component is refused, so no
// resource name reaches outside the data root. Without a data root nothing opens.
class LocalReader : public FileReader
{
public:
    File* open(const std::string& path) override;

    // The file-system path that `open` would use, or empty text for a refused path.
    static std::string resolve(const std::string& path);
};

}  // namespace VX
