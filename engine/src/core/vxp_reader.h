// The pack archive reader: data.vxp under the data root, its entry table read once at creation,
// files read uncompressed from the one shared stream.
//
// A damaged archive (header or table cut off, a table that does not fit in the file) is logged and
// treated as absent; single damaged entries are logged and never found. An archive that declares
// no entries at all is a fatal engine error.
//
// Threads: open() needs no lock (the table is read-only once built); every VXPFile read seeks and
// reads the shared stream under the reader's mutex, so files may be read from several threads.
// A VXPFile must not outlive its reader.
#pragma once

#include "core/file.h"
#include "core/local_file.h"
#include "core/mutex.h"
#include "core/vxp_hash_table.h"

#include <cstdint>
#include <memory>
#include <string>

namespace VX {

class VXPReader : public FileReader
{
public:
    // Opens gDataRoot + "/data.vxp"; logs "ERROR: Failed to open VXP archive." when it is missing.
    VXPReader();
    // Opens the archive at `archivePath` (tools and tests).
    explicit VXPReader(const std::string& archivePath);
    ~VXPReader() override;

    File* open(const std::string& path) override;

    // Null when there is no usable archive.
    const VXPHashTable* table() const { return mTable.get(); }

private:
    void openArchive(const std::string& path);
    void initHashTable();

    std::unique_ptr<VXPHashTable> mTable;
    std::uint32_t mHeaderWord1 = 0;
    std::uint32_t mHeaderWord2 = 0;
    std::uint32_t mEntryCount = 0;
    LocalFile mStream;
    Mutex mMutex;
};

class VXPFile : public File
{
public:
    VXPFile(LocalFile* stream, Mutex* mutex, std::int32_t dataOffset, std::int32_t size);
    ~VXPFile() override;

    std::int32_t read(void* buffer, std::int32_t count) override;
    void close() override { mOpen = false; }
    std::int32_t size() const override { return mSize; }
    std::int32_t tell() const override { return mPosition; }
    // The reader found the entry already; the path is not examined.
    bool open(const std::string& path) override;
    bool canSeek() const override { return true; }
    // Clamps to 0..size-1 (not size: a seek to the size followed by a read gives the last byte
    // again, as stored readers expect); an empty file stays at 0. Returns 0.
    std::int32_t seek(std::int32_t position) override;

private:
    LocalFile* mStream;
    Mutex* mMutex;
    std::int32_t mDataOffset;
    std::int32_t mSize;
    std::int32_t mPosition = 0;
    bool mOpen = false;
};

}  // namespace VX
