/*
 * Serves files out of one zip archive. The first successful open walks the archive once and fills
 * an index from folded name to position; after that each ZippedFile looks its entry up there,
 * borrows an archive handle from the reader and inflates through it. Handles return to a small
 * idle list when files are destroyed, so the reader must outlive its files. mMutex guards the
 * index and the idle list, while reading runs without it.
 */
#include "core/zip_reader.h"

#include "core/data_root.h"

#include <limits>

namespace VX {

namespace {

constexpr std::size_t kMaxEntryName = 255;
constexpr std::size_t kMaxIdleHandles = 8;

// The folding of minizip's case-insensitive compare: ASCII lower-case letters only.
std::string foldName(const std::string& name)
{
    std::string folded = name;
    for (char& c : folded)
    {
        // Bytes outside a to z stay as they are: "ui/a1.png" becomes "UI/A1.PNG".
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return folded;
}

}  // namespace

ZipReader::ZipReader(std::string archivePath) : mPath(std::move(archivePath)), mPathSet(true) {}

ZipReader::~ZipReader()
{
    for (unzFile handle : mIdleHandles)
        unzClose(handle);
}

unzFile ZipReader::acquireHandle()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (!mIdleHandles.empty())
        {
            unzFile handle = mIdleHandles.back();
            mIdleHandles.pop_back();
            return handle;
        }
    }
    // Opened outside the lock, so other threads are not held up by file access; null on failure,
    // which the caller checks.
    return unzOpen(mPath.c_str());
}

void ZipReader::releaseHandle(unzFile handle)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // With ten files destroyed together, eight handles are kept and two are closed.
        if (mIdleHandles.size() < kMaxIdleHandles)
        {
            mIdleHandles.push_back(handle);
            return;
        }
    }
    unzClose(handle);
}

// The caller holds mMutex, since this writes the path and the index.
bool ZipReader::openArchive()
{
    // gDataRoot has to be set before the first open, because the path is not computed again.
    if (!mPathSet)
    {
        mPath = gDataRoot.empty() ? std::string() : gDataRoot + "data.zip";
        mPathSet = true;
    }
    unzFile archive = mPath.empty() ? nullptr : unzOpen(mPath.c_str());
    if (archive == nullptr)
        return false;
    // One pass over the central directory replaces a linear search per lookup.
    mIndex.clear();
    int status = unzGoToFirstFile(archive);
    while (status == UNZ_OK)
    {
        unz_file_info info;
        char name[kMaxEntryName + 1];
        if (unzGetCurrentFileInfo(archive, &info, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        // size_filename is the full length even when the buffer held less, so this test keeps the
        // string from reading past the buffer.
        if (info.size_filename <= kMaxEntryName)
        {
            unz_file_pos position;
            if (unzGetFilePos(archive, &position) == UNZ_OK)
                mIndex.emplace(foldName(std::string(name, info.size_filename)), position);
        }
        status = unzGoToNextFile(archive);
    }
    // Positions are offsets within the archive, so they stay usable with the handles opened later.
    unzClose(archive);
    return true;
}

bool ZipReader::findEntry(const std::string& entryName, unz_file_pos& position)
{
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mIndex.find(foldName(entryName));
    if (it == mIndex.end())
        return false;
    position = it->second;
    return true;
}

File* ZipReader::open(const std::string& path)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (!mOpened)
            mOpened = openArchive();
        if (!mOpened)
            return nullptr;
    }
    // The lock is released by now: ZippedFile::open locks mMutex again through findEntry and
    // acquireHandle, and std::mutex is not recursive. The caller owns the returned file.
    ZippedFile* file = new ZippedFile(*this);
    if (file->open(path))
        return file;
    delete file;
    return nullptr;
}

ZippedFile::ZippedFile(ZipReader& reader) : mReader(reader) {}

ZippedFile::~ZippedFile()
{
    // The entry is closed first, so that the handle goes back with none open.
    close();
    if (mArchive != nullptr)
        mReader.releaseHandle(mArchive);
}

bool ZippedFile::open(const std::string& path)
{
    // An object can be opened again for another entry; it keeps the handle it already has.
    close();
    mEntryName = !path.empty() && path[0] == '/' ? path.substr(1) : path;
    mSize = 0;
    mBytesRead = 0;
    if (mEntryName.size() > kMaxEntryName)
        return false;
    unz_file_pos position;
    if (!mReader.findEntry(mEntryName, position))
        return false;
    if (mArchive == nullptr)
    {
        mArchive = mReader.acquireHandle();
        if (mArchive == nullptr)
            return false;
    }
    unz_file_info info;
    if (unzGoToFilePos(mArchive, &position) != UNZ_OK ||
        unzGetCurrentFileInfo(mArchive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    // size and tell are 32-bit signed, so an entry above 2147483647 bytes is refused.
    if (info.uncompressed_size > static_cast<uLong>(std::numeric_limits<std::int32_t>::max()))
        return false;
    if (unzOpenCurrentFile(mArchive) != UNZ_OK)
        return false;
    mSize = static_cast<std::int32_t>(info.uncompressed_size);
    mOpen = true;
    return true;
}

std::int32_t ZippedFile::read(void* buffer, std::int32_t count)
{
    if (!mOpen || count <= 0)
        return 0;
    int result = unzReadCurrentFile(mArchive, buffer, static_cast<unsigned>(count));
    if (result < 0)
    {
        // The caller sees the error code once; later reads return 0, as at the end of the entry.
        close();
        return result;
    }
    mBytesRead += result;
    return result;
}

void ZippedFile::close()
{
    if (mOpen)
    {
        // The handle itself stays with this object until its destructor.
        unzCloseCurrentFile(mArchive);
        mOpen = false;
    }
}

}  // namespace VX
