// Resources inside the zip archive "data.zip" of the data root (read-only, through minizip).
//
// Entry names are the resource paths without their leading "/", matched with ASCII letters folded
// to one case and every other byte exact; names of more than 255 bytes are never found.
//
// Threads: ZipReader::open may be called from any thread. Each ZippedFile reads through its own
// archive handle, so zipped files may be open and read on several threads at once (a loading job
// and the movie streamer, for instance).
#pragma once

#include "core/file.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <unzip.h>

namespace VX {

class ZipReader : public FileReader
{
public:
    // Reads gDataRoot + "data.zip"; the path is fixed at the first open.
    ZipReader() = default;
    // Reads the archive at `archivePath` (tools and tests).
    explicit ZipReader(std::string archivePath);
    ~ZipReader() override;

    // Opens and indexes the archive at the first call; when that fails, every later call tries
    // again. Null when the archive or the entry is missing or the entry cannot be opened.
    File* open(const std::string& path) override;

    bool isOpened() const { return mOpened; }

private:
    friend class ZippedFile;

    bool openArchive();
    bool findEntry(const std::string& entryName, unz_file_pos& position);
    // Handles are reused: opening the archive again for every file costs more than reading it.
    unzFile acquireHandle();
    void releaseHandle(unzFile handle);

    std::mutex mMutex;
    std::string mPath;
    bool mPathSet = false;
    bool mOpened = false;
    // Folded entry name -> position in the central directory; the first of equal names wins.
    std::unordered_map<std::string, unz_file_pos> mIndex;
    std::vector<unzFile> mIdleHandles;
};

// One entry of the zip archive, inflated as it is read. No seek.
class ZippedFile : public File
{
public:
    explicit ZippedFile(ZipReader& reader);
    ~ZippedFile() override;

    // A negative result (a damaged entry) closes the file.
    std::int32_t read(void* buffer, std::int32_t count) override;
    void close() override;
    std::int32_t size() const override { return mSize; }
    std::int32_t tell() const override { return mBytesRead; }
    // `path` is the resource path; one leading "/" is dropped to form the entry name.
    bool open(const std::string& path) override;

private:
    ZipReader& mReader;
    unzFile mArchive = nullptr;  // this file's own handle on the archive
    std::string mEntryName;
    std::int32_t mSize = 0;
    std::int32_t mBytesRead = 0;
    bool mOpen = false;
};

}  // namespace VX
