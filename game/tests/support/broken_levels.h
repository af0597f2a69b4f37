#pragma once
// The level checker's broken levels of ours (tools/level_check/broken), played by a mode as one of
// its own levels: BrokenLevelReader opens the chosen file for the resource a test maps to kPath.
#include "core/file.h"
#include "core/file_system.h"
#include "core/local_file.h"

#include <fstream>
#include <iterator>
#include <string>

namespace game_test {

inline const std::string kBrokenLevels = VX_SOURCE_DIR "/tools/level_check/broken/";

// The line the broken level says it makes (its "level_check:" comment); empty without one.
inline std::string expectedLine(const std::string& file)
{
    std::ifstream in(kBrokenLevels + file);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string marker = "<!-- level_check: ";
    const std::size_t start = bytes.find(marker);
    if (start == std::string::npos)
        return {};
    const std::size_t from = start + marker.size();
    return bytes.substr(from, bytes.find(" -->", from) - from);
}

// Owned by the file system once added.
class BrokenLevelReader : public VX::FileReader
{
public:
    VX::File* open(const std::string& path) override
    {
        if (path != kPath)
            return nullptr;
        auto* file = new VX::LocalFile;
        if (file->open(mFile))
            return file;
        delete file;
        return nullptr;
    }
    static constexpr const char* kPath = "/@broken_level";
    std::string mFile; // the broken level's full path
};

} // namespace game_test
