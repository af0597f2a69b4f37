// An open resource file and the readers that produce them. Every loader reads its data through
// these interfaces (usually via VX::FileSystem::openFile).
//
// Ownership: a File returned by a reader belongs to the caller, who deletes it when done; it must
// not outlive the reader that made it. A File is used by one thread at a time; different files of
// the same reader may be read from different threads at once.
#pragma once

#include <cstdint>
#include <string>

namespace VX {

class File
{
public:
    virtual ~File() = default;

    // Reads up to `count` bytes; returns the number read (0 at the end), or a negative value on a
    // read error, after which the file is closed.
    virtual std::int32_t read(void* buffer, std::int32_t count) = 0;
    virtual void close() = 0;
    virtual std::int32_t size() const = 0;
    virtual std::int32_t tell() const = 0;
    virtual bool open(const std::string& path) = 0;

    // Only loose and packed files can seek; the others answer -1 and stay where they are.
    virtual bool canSeek() const { return false; }
    virtual std::int32_t seek(std::int32_t position);
};

// Reads until `count` bytes are in `buffer`, the file ends or a read fails; returns how many bytes
// it read. Files may hand out fewer bytes per read than asked (packed and zipped ones do).
std::int32_t readFully(File& file, void* buffer, std::int32_t count);

class FileReader
{
public:
    virtual ~FileReader() = default;

    // A new open file positioned at byte 0, owned by the caller, or null when this reader has no
    // file at `path`. Called under the file system's lock.
    virtual File* open(const std::string& path) = 0;
};

}  // namespace VX
