/*
 * Reads regular files as binary streams and maps resource paths to places under the data root. The
 * reader resolves a path first, then gives it to a new file object, which passes to the caller if
 * opening succeeds. Size is measured once on opening, while reads and seeks move the stream
 * position.
 */
#include "core/local_file.h"

#include "core/data_root.h"

#include <limits>

#include <sys/stat.h>

namespace VX {

LocalFile::~LocalFile()
{
    close();
}

std::int32_t LocalFile::read(void* buffer, std::int32_t count)
{
    if (count <= 0 || !mStream.is_open())
        return 0;
    mStream.read(static_cast<char*>(buffer), count);
    // gcount gives the bytes actually delivered: asking for 100 with 30 left returns 30.
    return static_cast<std::int32_t>(mStream.gcount());
}

void LocalFile::close()
{
    if (mStream.is_open())
        mStream.close();
    mStream.clear();
}

std::int32_t LocalFile::tell() const
{
    if (!mStream.is_open() || mStream.fail())
        return -1;
    return static_cast<std::int32_t>(mStream.tellg());
}

bool LocalFile::open(const std::string& path)
{
    close();
    // Reset first, so that a failed open leaves size() at -1 rather than at the previous file's
    // size.
    mSize = -1;
    // Only regular files: a folder would "open" as a stream and then fail every read.
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    mStream.open(path, std::ios::binary | std::ios::in);
    if (!mStream.is_open())
        return false;
    mStream.seekg(0, std::ios::end);
    std::streamoff end = mStream.tellg();
    if (end > std::numeric_limits<std::int32_t>::max())
    {
        close();
        return false;
    }
    mSize = static_cast<std::int32_t>(end);
    mStream.seekg(0, std::ios::beg);
    return true;
}

std::int32_t LocalFile::seek(std::int32_t position)
{
    if (!mStream.is_open())
        return -1;
    // seekg does nothing while the fail bit is set, so the clear has to come first.
    mStream.clear();
    mStream.seekg(position < 0 ? 0 : position, std::ios::beg);
    return 0;
}

std::string LocalReader::resolve(const std::string& path)
{
    // Refuse any ".." component: the names come from data scripts.
    std::size_t start = 0;
    // The bound includes size() so that the last component is checked too: "a/.." tests "a" at 0,
    // then ".." at 2, and is refused.
    while (start <= path.size())
    {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (path.compare(start, end - start, "..") == 0)
            return {};
        start = end + 1;
    }
    // Without a data root a leading "/" would name the file-system root.
    if (gDataRoot.empty() || path.empty() || path.find('\0') != std::string::npos)
        return {};
    return gDataRoot + path;
}

File* LocalReader::open(const std::string& path)
{
    std::string full = resolve(path);
    if (full.empty())
        return nullptr;
    LocalFile* file = new LocalFile;
    if (file->open(full))
        return file;
    delete file;
    return nullptr;
}

}  // namespace VX
