/*
 * Turns a folder into one archive: a walk gathers a name-sorted item list, and the writer lays it
 * out as header, table and file data. The writer goes over the list twice, first to measure the
 * files and fix their offsets, then to copy their bytes, so the order must not change in between.
 * Output goes to a temporary file that takes the target's name only at the end.
 */
#include "vxp_packer.h"

#include "core/vxp_hash_table.h"
#include "tool_error.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace vxdata {

std::vector<PackItem> collectPackItems(const fs::path& folder, const fs::path& exclude)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        throw ToolError("not a folder: " + folder.string());
    fs::path excluded;
    // Canonical form lets two spellings of one path compare equal; the weak variant also accepts
    // an archive that doesn't exist yet.
    if (!exclude.empty())
        excluded = fs::weakly_canonical(exclude, ec);

    std::vector<PackItem> items;
    fs::recursive_directory_iterator it(folder, fs::directory_options::follow_directory_symlink, ec);
    if (ec)
        throw ToolError("cannot read folder " + folder.string() + ": " + ec.message());
    for (; it != fs::recursive_directory_iterator(); it.increment(ec))
    {
        if (ec)
            throw ToolError("cannot read folder " + folder.string() + ": " + ec.message());
        // Folders are skipped as items, but the iterator still descends into them.
        if (!it->is_regular_file(ec))
            continue;
        if (!excluded.empty() && fs::weakly_canonical(it->path(), ec) == excluded)
            continue;
        std::string name = "/" + it->path().lexically_relative(folder).generic_string();
        if (name.size() >= VX::kVxpNameSize)
            throw ToolError("name longer than 127 bytes: " + name);
        items.push_back({name, it->path()});
    }
    // Directory iteration order is unspecified; sorting gives the same layout for the same set of
    // names.
    std::sort(items.begin(), items.end(), [](const PackItem& a, const PackItem& b) { return a.name < b.name; });
    return items;
}

namespace {

void putWord(std::ofstream& out, std::uint32_t value)
{
    // Low byte first whatever the host's order: 258 is written as 02 01 00 00.
    unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                              static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    out.write(reinterpret_cast<const char*>(bytes), 4);
}

}  // namespace

void writePackArchive(const std::vector<PackItem>& items, const fs::path& out)
{
    if (items.empty())
        throw ToolError("nothing to pack: an archive needs at least one file");
    const std::uint64_t count = items.size();
    // Offsets and sizes are read back as int32, so the whole archive stays below 2^31 bytes.
    const std::uint64_t limit = 0x7fffffffu;
    // Data starts right after the header and a table of exactly one slot per file.
    std::uint64_t offset = VX::kVxpHeaderSize + VX::kVxpEntrySize * count;
    if (count > limit || offset > limit)
        throw ToolError("too many files for one archive");

    VX::VXPHashTable table(static_cast<std::uint32_t>(count));
    std::vector<std::uint64_t> sizes;
    for (const PackItem& item : items)
    {
        std::error_code ec;
        std::uint64_t size = fs::file_size(item.source, ec);
        if (ec)
            throw ToolError("cannot read " + item.source.string() + ": " + ec.message());
        // The sum is 64-bit, so it can't wrap before the comparison, and the casts below lose
        // nothing.
        if (offset + size > limit)
            throw ToolError("archive would exceed 2 GiB at " + item.name);
        if (!table.insert(item.name, static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(size)))
            throw ToolError("cannot add " + item.name + " (duplicate or invalid name)");
        // Kept for the copy pass, which must write exactly this many bytes or later offsets would
        // be off.
        sizes.push_back(size);
        offset += size;
    }

    fs::path temp = out;
    temp += ".tmp";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file)
            throw ToolError("cannot write " + temp.string());
        putWord(file, 0);
        putWord(file, 0);
        putWord(file, static_cast<std::uint32_t>(count));
        file.write(reinterpret_cast<const char*>(table.slots().data()),
                   static_cast<std::streamsize>(VX::kVxpEntrySize * count));
        std::vector<char> buffer(1 << 16);
        for (std::size_t i = 0; i < items.size(); ++i)
        {
            std::ifstream in(items[i].source, std::ios::binary);
            std::uint64_t left = sizes[i];
            while (in && left > 0)
            {
                // A 150000-byte file goes in chunks of 65536, 65536 and 18928.
                std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
                in.read(buffer.data(), static_cast<std::streamsize>(chunk));
                file.write(buffer.data(), in.gcount());
                left -= static_cast<std::uint64_t>(in.gcount());
            }
            // Bytes are left over when the file couldn't be opened or has shrunk since it was
            // measured; growth is cut off at the recorded size.
            if (left != 0)
            {
                // Closed first because Windows can refuse to delete an open file.
                file.close();
                fs::remove(temp);
                throw ToolError("cannot read " + items[i].source.string() + " (changed while packing?)");
            }
        }
        // Pushes out buffered data so that a late write error shows in the check below, which also
        // catches earlier ones since stream errors stick.
        file.flush();
        if (!file)
        {
            file.close();
            fs::remove(temp);
            throw ToolError("cannot write " + temp.string());
        }
    }
    std::error_code ec;
    // The block above has closed the stream by now, so the rename acts on a finished file.
    fs::rename(temp, out, ec);
    if (ec)
    {
        fs::remove(temp);
        throw ToolError("cannot write " + out.string() + ": " + ec.message());
    }
}

}  // namespace vxdata
