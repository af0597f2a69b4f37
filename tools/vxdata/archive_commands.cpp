// list and extract: read a pack archive with the engine's own reader.
#include "commands.h"
#include "tool_error.h"

#include "core/vxp_reader.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

namespace fs = std::filesystem;

namespace vxdata {

namespace {

// Both commands reach the archive through this type. Its constructor throws unless the reader has
// a table, which is why names() can dereference table() unchecked.
struct OpenArchive
{
    explicit OpenArchive(const std::string& path)
    {
        if (!fs::is_regular_file(path))
            throw ToolError("cannot open " + path);
        reader = std::make_unique<VX::VXPReader>(path);
        if (reader->table() == nullptr)
            throw ToolError(path + " is not a readable pack archive (damaged or cut off)");
    }

    // Usable entry names in name order, and the number of damaged entries.
    std::vector<std::string> names(std::uint32_t& damaged) const
    {
        const VX::VXPHashTable& table = *reader->table();
        std::vector<std::string> out;
        damaged = 0;
        // Unusable slots are counted, not treated as an error, so the intact entries of a damaged
        // archive stay reachable.
        for (std::uint32_t i = 0; i < table.slotCount(); ++i)
        {
            if (table.isUsable(i))
                out.emplace_back(table.slot(i).name);
            else
                ++damaged;
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    std::unique_ptr<VX::VXPReader> reader;
};

// Archive names come from outside: they must stay inside the output folder.
bool isSafeName(const std::string& name)
{
    // The size test comes first, so name[0] is not reached for an empty name. A lone "/" is
    // refused too.
    if (name.size() < 2 || name[0] != '/')
        return false;
    std::size_t start = 1;
    // With <=, a trailing slash is caught: for "/a/" the second round starts at 3, the size, and
    // finds an empty part. For "/a" start becomes 3, past the size of 2, and the loop ends.
    while (start <= name.size())
    {
        std::size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

int listCommand(const Args& args)
{
    if (args.size() != 1)
        throw UsageError("list <archive.vxp>");
    // Must stand before the archive, so that a fatal error raised while the file is being read
    // already arrives as a ToolError.
    FatalErrorsAsToolErrors fatal;
    OpenArchive archive(args[0]);
    std::uint32_t damaged = 0;
    for (const std::string& name : archive.names(damaged))
    {
        std::unique_ptr<VX::File> file(archive.reader->open(name));
        // An entry that cannot be opened is listed with size -1 and does not stop the listing.
        std::printf("%10d  %s\n", file ? file->size() : -1, name.c_str());
    }
    // Thrown after the loop, so the whole list is printed and the command still fails.
    if (damaged != 0)
        throw ToolError(std::to_string(damaged) + " damaged entries of " + args[0] + " were skipped");
    return 0;
}

int extractCommand(const Args& args)
{
    if (args.size() < 2)
        throw UsageError("extract <archive.vxp> <out-folder> [name...]");
    FatalErrorsAsToolErrors fatal;
    OpenArchive archive(args[0]);
    std::uint32_t damaged = 0;
    std::vector<std::string> names = archive.names(damaged);
    // Names given by the caller replace the full list. Damaged entries are then not counted, so
    // they cannot fail an extraction that did not ask for them.
    if (args.size() > 2)
    {
        names.assign(args.begin() + 2, args.end());
        damaged = 0;
    }
    const fs::path out = args[1];
    std::vector<char> buffer(1 << 16);
    for (const std::string& name : names)
    {
        if (!isSafeName(name))
            throw ToolError("refusing to extract '" + name + "': it would leave the output folder");
        std::unique_ptr<VX::File> file(archive.reader->open(name));
        if (!file)
            throw ToolError("'" + name + "' is not in " + args[0]);
        // The leading slash has to go: joining an absolute path with / would discard the output
        // folder.
        const fs::path target = out / name.substr(1);
        std::error_code ec;
        // The error code is not tested here, because a missing folder makes the stream below fail
        // to open.
        fs::create_directories(target.parent_path(), ec);
        std::ofstream stream(target, std::ios::binary | std::ios::trunc);
        std::int32_t left = file->size();
        // Copies at most 65536 bytes a round: 70000 bytes take 65536, then 4464. An empty entry
        // skips the loop and still creates its file.
        while (stream && left > 0)
        {
            const std::int32_t n = file->read(buffer.data(), std::min<std::int32_t>(left, static_cast<std::int32_t>(buffer.size())));
            if (n <= 0)
                break;
            stream.write(buffer.data(), n);
            left -= n;
        }
        // An early end of data leaves left above zero, so a short file is reported as a failure
        // and not counted as extracted.
        if (!stream || left != 0)
            throw ToolError("cannot extract '" + name + "' to " + target.string());
    }
    std::printf("extracted %zu files to %s\n", names.size(), out.string().c_str());
    if (damaged != 0)
        throw ToolError(std::to_string(damaged) + " damaged entries of " + args[0] + " were skipped");
    return 0;
}

}  // namespace vxdata
