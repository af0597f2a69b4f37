// Fixtures for the data-access tests: a temporary data root, a pack archive writer and the
// engine singletons the readers need.
#pragma once

#include "core/config_manager.h"
#include "core/data_root.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/vxp_hash_table.h"

#include "core_capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace VX::test {

inline std::string readAllBytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::filesystem::path& p, const std::string& bytes)
{
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Reads a whole VX::File through its read() in chunks of `chunk` bytes.
inline std::string readWholeFile(VX::File& file, std::int32_t chunk = 7)
{
    std::string out;
    char buffer[4096];
    for (;;)
    {
        std::int32_t n = file.read(buffer, chunk);
        if (n <= 0)
            break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

// Archive bytes: header words 0, 0, N; the table by linear probing; data in map order.
inline std::string packArchive(const std::map<std::string, std::string>& files)
{
    const std::uint32_t n = static_cast<std::uint32_t>(files.size());
    VX::VXPHashTable table(n);
    std::uint32_t offset = static_cast<std::uint32_t>(VX::kVxpHeaderSize + VX::kVxpEntrySize * n);
    std::string data;
    for (const auto& [name, bytes] : files)
    {
        EXPECT_TRUE(table.insert(name, offset, static_cast<std::uint32_t>(bytes.size())));
        offset += static_cast<std::uint32_t>(bytes.size());
        data += bytes;
    }
    std::string out(12, '\0');
    std::memcpy(out.data() + 8, &n, 4);
    out.append(reinterpret_cast<const char*>(table.slots().data()), VX::kVxpEntrySize * n);
    return out + data;
}

// A fresh data root in a temporary folder for one test; gDataRoot points at it meanwhile.
class TempDataRoot
{
public:
    TempDataRoot()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        mPath = std::filesystem::temp_directory_path() /
                ("vx_data_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(mPath);
        std::filesystem::create_directories(mPath);
        mOldRoot = gDataRoot;
        gDataRoot = mPath.string() + "/";
    }
    ~TempDataRoot()
    {
        gDataRoot = mOldRoot;
        std::filesystem::remove_all(mPath);
    }

    const std::filesystem::path& path() const { return mPath; }
    void write(const std::string& relative, const std::string& bytes) const { writeBytes(mPath / relative, bytes); }
    void pack(const std::map<std::string, std::string>& files) const { write("data.vxp", packArchive(files)); }

private:
    std::filesystem::path mPath;
    std::string mOldRoot;
};

// The singletons a file-system test needs, created after the data root is in place.
class DataEnvironment
{
public:
    DataEnvironment() = default;
    // Creates the file system (which opens the archives of the data root now).
    void start() { mFileSystem = std::make_unique<VX::FileSystem>(); }
    // Loads config.lua and the file lists, as the engine start-up does.
    void loadConfiguration()
    {
        mConfig = std::make_unique<VX::ConfigManager>();
        mConfig->load();
        mFileSystem->loadFileLocations();
    }
    VX::FileSystem& fs() { return *mFileSystem; }

    TempDataRoot root;
    ScopedLogCapture log;

private:
    std::unique_ptr<VX::FileSystem> mFileSystem;
    std::unique_ptr<VX::ConfigManager> mConfig;
};

}  // namespace VX::test
