/*
 * Opens a pack archive, loads its entry table and hands out files that are windows onto one shared
 * stream. Construction runs openArchive, which reads the header and calls initHashTable; mTable is
 * set only once the whole table has been read, and open returns null without it. Each VXPFile
 * keeps its own position and data range, while the stream and the mutex belong to the reader.
 */
#include "core/vxp_reader.h"

#include "core/data_root.h"
#include "core/log_system.h"
#include "core/raise_error.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace VX {

// Without a data root there is no archive (not one at the file-system root).
VXPReader::VXPReader() : VXPReader(gDataRoot.empty() ? std::string() : gDataRoot + "/data.vxp") {}

VXPReader::VXPReader(const std::string& archivePath)
{
    logMessage("sizeof(TableEntry) = %i", static_cast<int>(sizeof(TableEntry)));
    openArchive(archivePath);
}

VXPReader::~VXPReader()
{
    mStream.close();
}

void VXPReader::openArchive(const std::string& path)
{
    if (!mStream.open(path))
    {
        logText("ERROR: Failed to open VXP archive.");
        return;
    }
    std::uint32_t header[3] = {};
    if (mStream.read(header, sizeof(header)) != static_cast<std::int32_t>(sizeof(header)))
    {
        logMessage("ERROR: VXP archive %s is damaged: the header is cut off.", path.c_str());
        mStream.close();
        return;
    }
    mHeaderWord1 = header[0];
    mHeaderWord2 = header[1];
    mEntryCount = header[2];
    initHashTable();
    // initHashTable reports failure only by leaving mTable null.
    if (!mTable)
        mStream.close();
}

void VXPReader::initHashTable()
{
    logMessage("VXP Archive total files: %i", static_cast<int>(mEntryCount));
    logMessage("VXP Hash table size: %i", static_cast<int>(140u * mEntryCount));
    const auto start = std::chrono::steady_clock::now();
    mStream.seek(static_cast<std::int32_t>(kVxpHeaderSize));
    mTable.reset();
    if (mEntryCount == 0)
        raiseError("VX", "VXP must contain at least one file", "vxp_reader", 54);

    // The table must lie inside the file: a damaged count would otherwise ask for gigabytes.
    const std::uint64_t fileSize = static_cast<std::uint64_t>(std::max(mStream.size(), 0));
    // The product needs 64 bits: 40,000,000 entries take 5,440,000,000 bytes, which would wrap in
    // 32.
    const std::uint64_t tableBytes = std::uint64_t(kVxpEntrySize) * mEntryCount;
    if (kVxpHeaderSize + tableBytes > fileSize)
    {
        logMessage("ERROR: VXP archive is damaged: a table of %u entries does not fit in %llu bytes.",
                   mEntryCount, static_cast<unsigned long long>(fileSize));
        return;
    }
    std::vector<TableEntry> records(mEntryCount);
    // The cast cannot overflow, since tableBytes was just checked against a file size that came
    // from an int.
    const std::int32_t wanted = static_cast<std::int32_t>(tableBytes);
    if (mStream.read(records.data(), wanted) != wanted)
    {
        logText("ERROR: VXP archive is damaged: its table cannot be read.");
        return;
    }
    auto table = std::make_unique<VXPHashTable>();
    const std::uint32_t bad = table->assign(records.data(), mEntryCount, fileSize);
    if (bad != 0)
        logMessage("ERROR: VXP archive is damaged: %u of %u entries lie outside the file or have no name; they are skipped.",
                   bad, mEntryCount);
    mTable = std::move(table);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    logMessage("hash table loaded in %.2f", seconds);
    logText("initHashTable done");
}

File* VXPReader::open(const std::string& path)
{
    if (!mTable)
        return nullptr;
    const TableEntry* entry = mTable->find(path);
    if (entry == nullptr)
        return nullptr;
    // Both casts keep their value because assign marks an entry usable only when its offset and
    // size are at most 0x7fffffff. The reader keeps no pointer to the new file.
    VXPFile* file = new VXPFile(&mStream, &mMutex, static_cast<std::int32_t>(entry->offset),
                                static_cast<std::int32_t>(entry->size));
    file->open(path);
    return file;
}

VXPFile::VXPFile(LocalFile* stream, Mutex* mutex, std::int32_t dataOffset, std::int32_t size)
    : mStream(stream), mMutex(mutex), mDataOffset(dataOffset), mSize(size)
{
}

VXPFile::~VXPFile()
{
    mOpen = false;
}

bool VXPFile::open(const std::string&)
{
    mOpen = true;
    return true;
}

std::int32_t VXPFile::read(void* buffer, std::int32_t count)
{
    // The seek and the read need one lock, or another file could move the shared stream between
    // them.
    ScopedLock lock(mMutex);
    mStream->seek(mDataOffset + mPosition);
    // Cuts the request at the end of this entry so it cannot run into the next file's data: size
    // 100, position 90 and count 40 ask for 10 bytes.
    const std::int32_t n = std::min(mSize - mPosition, count);
    const std::int32_t result = mStream->read(buffer, n);
    // close only clears this file's mOpen; the shared stream stays open for the others, and
    // mPosition keeps its value.
    if (result < 0)
        close();
    else
        mPosition += result;
    return result;
}

std::int32_t VXPFile::seek(std::int32_t position)
{
    // The inner max matters for an empty file: size - 1 would be -1, and std::clamp is undefined
    // when its upper bound is below the lower.
    mPosition = std::clamp(position, 0, std::max(mSize - 1, 0));
    return 0;
}

}  // namespace VX
