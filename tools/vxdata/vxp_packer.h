// Writes pack archives (data.vxp) from a folder. Names are the files' paths relative to the folder
// with a leading "/" and "/" separators, exactly as package lists give them.
// Throws vxdata::ToolError on every failure; an existing archive is only replaced by a complete one.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vxdata {

struct PackItem
{
    std::string name;              // "/fonts/system.fnt"
    std::filesystem::path source;  // file to copy
};

// Every regular file below `folder` (symbolic links followed), sorted by name, leaving out
// `exclude` (the archive being written, when it lies inside the folder).
std::vector<PackItem> collectPackItems(const std::filesystem::path& folder,
                                       const std::filesystem::path& exclude = {});

// Writes the archive: header words 1 and 2 are 0, the table by linear probing, then the files'
// data in item order.
void writePackArchive(const std::vector<PackItem>& items, const std::filesystem::path& out);

}  // namespace vxdata
